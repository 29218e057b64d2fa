#pragma once

#include "platform/core/geometry.h"

struct SDL_Surface;
struct SDL_Rect;

namespace plat {

// Copies `src` onto `dst` (both of the kept pixel format) with its top left at (x, y) in dst's
// pixels, only inside `clip`, the tint's colour and alpha multiplied in, and blended "over" what
// is there or replacing it. The pixels are exactly those of SDL's own blit on this machine, whose
// blending goes pixel by pixel (through a general routine when it modulates); these rows are
// vectorised and several times faster.
void blit(const SDL_Surface& src, SDL_Surface& dst, int x, int y, const SDL_Rect& clip,
          Color4B tint, bool blend);

}  // namespace plat
