#pragma once

#include "platform/core/geometry.h"

struct SDL_Surface;
struct SDL_Rect;

namespace plat {

// Blends `src` onto `dst` (both of the kept pixel format) turned by `degrees` clockwise about its
// centre, which lands on `centre` (in dst's pixels, y down), sampled bilinearly so that its edges
// are smooth, with the tint's colour and alpha multiplied in; only inside `clip`.
void blendTurned(const SDL_Surface& src, SDL_Surface& dst, const SDL_Rect& clip, Vec2 centre,
                 double degrees, Color4B tint);

}  // namespace plat
