#include "platform/render/blend.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>

#include "platform/render/texture.h"

namespace plat {

namespace {

// x / 255 for x up to 255 * 255, without a division, so that rows vectorise.
inline uint32_t div255(uint32_t x) {
    uint32_t t = x + 1;
    return ((t >> 8) + t) >> 8;
}

// One row, by SDL's arithmetic: modulate, premultiply by the source alpha, then "over". The
// channels are taken by bit position; m16, m8, m0 are the tint's channels at those positions.
// A source alpha of 255 premultiplies to the same colour, so no branch is needed.
__attribute__((target_clones("avx2", "default"))) void blendRow(const uint32_t* __restrict src,
                                                                uint32_t* __restrict dst, int n,
                                                                uint32_t m16, uint32_t m8,
                                                                uint32_t m0, uint32_t ma) {
    for (int i = 0; i < n; ++i) {
        uint32_t p = src[i], q = dst[i];
        uint32_t a = div255((p >> 24) * ma), inv = 255 - a;
        uint32_t c16 = div255(div255(((p >> 16) & 0xFF) * m16) * a);
        uint32_t c8 = div255(div255(((p >> 8) & 0xFF) * m8) * a);
        uint32_t c0 = div255(div255((p & 0xFF) * m0) * a);
        dst[i] = (a + div255(inv * (q >> 24))) << 24 |
                 (c16 + div255(inv * ((q >> 16) & 0xFF))) << 16 |
                 (c8 + div255(inv * ((q >> 8) & 0xFF))) << 8 | (c0 + div255(inv * (q & 0xFF)));
    }
}

__attribute__((target_clones("avx2", "default"))) void copyRow(const uint32_t* __restrict src,
                                                               uint32_t* __restrict dst, int n,
                                                               uint32_t m16, uint32_t m8,
                                                               uint32_t m0, uint32_t ma) {
    for (int i = 0; i < n; ++i) {
        uint32_t p = src[i];
        dst[i] = div255((p >> 24) * ma) << 24 | div255(((p >> 16) & 0xFF) * m16) << 16 |
                 div255(((p >> 8) & 0xFF) * m8) << 8 | div255((p & 0xFF) * m0);
    }
}

}  // namespace

void blitModulated(const SDL_Surface& src, SDL_Surface& dst, int x, int y, const SDL_Rect& clip,
                   Color4B tint, bool blend) {
    static_assert(kPixelFormat == SDL_PIXELFORMAT_ABGR8888);  // red in the low byte
    int x0 = std::max({x, clip.x, 0}), y0 = std::max({y, clip.y, 0});
    int x1 = std::min({x + src.w, clip.x + clip.w, dst.w});
    int y1 = std::min({y + src.h, clip.y + clip.h, dst.h});
    if (x0 >= x1 || y0 >= y1) return;
    auto row = [](const SDL_Surface& s, int col, int line) {
        return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s.pixels) +
                                           static_cast<size_t>(line) * s.pitch) +
               col;
    };
    for (int line = y0; line < y1; ++line) {
        const uint32_t* from = row(src, x0 - x, line - y);
        uint32_t* to = row(dst, x0, line);
        if (blend)
            blendRow(from, to, x1 - x0, tint.b, tint.g, tint.r, tint.a);
        else
            copyRow(from, to, x1 - x0, tint.b, tint.g, tint.r, tint.a);
    }
}

}  // namespace plat
