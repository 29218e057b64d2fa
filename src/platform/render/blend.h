#pragma once

#include "platform/core/geometry.h"

struct SDL_Surface;
struct SDL_Rect;

namespace plat {

// Copies `src` (of the kept pixel format) onto `dst` with its top left at (x, y) in dst's pixels,
// only inside `clip`, the tint's colour and alpha multiplied in, and blended "over" what is there
// or replacing it. The result is exactly SDL's own blit with colour and alpha modulation, which
// goes pixel by pixel through a general routine; this one runs several times faster.
void blitModulated(const SDL_Surface& src, SDL_Surface& dst, int x, int y, const SDL_Rect& clip,
                   Color4B tint, bool blend);

}  // namespace plat
