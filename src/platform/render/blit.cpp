#include "platform/render/blit.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/render/texture.h"

namespace plat {

namespace {

// x / 255 rounded down, for x up to 255 * 255, without a division, so that rows vectorise.
inline uint32_t div255(uint32_t x) {
    uint32_t t = x + 1;
    return ((t >> 8) + t) >> 8;
}

// Rows made for the machine's widest vectors where it has them: picked when the program is
// loaded, which ThreadSanitizer's runtime is not ready for.
#ifdef __SANITIZE_THREAD__
#define PLIMO_VECTOR_ROW
#else
#define PLIMO_VECTOR_ROW __attribute__((target_clones("avx2", "default")))
#endif

// Plain "over", by the arithmetic of SDL's blit for 32-bit pixels with alpha: each channel
// weighted by alpha and by 255 - alpha, each product shifted down by 8; a transparent pixel
// leaves the target as it is, an opaque one replaces it.
PLIMO_VECTOR_ROW void blendRow(const uint32_t* __restrict src, uint32_t* __restrict dst, int n) {
    for (int i = 0; i < n; ++i) {
        uint32_t p = src[i], q = dst[i], a = p >> 24, inv = 255 - a;
        auto mix = [&](int shift) {
            return ((((p >> shift) & 0xFF) * a) >> 8) + ((((q >> shift) & 0xFF) * inv) >> 8);
        };
        uint32_t over = (((a * 255) >> 8) + (((q >> 24) * inv) >> 8)) << 24 | mix(16) << 16 |
                        mix(8) << 8 | mix(0);
        dst[i] = a == 0 ? q : a == 255 ? p : over;
    }
}

// Modulated "over", by the arithmetic of SDL's modulating blit: modulate, premultiply by the
// source alpha, then add the target times 255 - alpha, each product divided by 255. A source
// alpha of 255 premultiplies to the same colour, so no branch is needed. The colour channels go
// by bit position: m16, m8 and m0 are the tint's channels at those positions.
PLIMO_VECTOR_ROW void blendModulatedRow(const uint32_t* __restrict src, uint32_t* __restrict dst,
                                        int n, uint32_t m16, uint32_t m8, uint32_t m0,
                                        uint32_t ma) {
    for (int i = 0; i < n; ++i) {
        uint32_t p = src[i], q = dst[i];
        uint32_t a = div255((p >> 24) * ma), inv = 255 - a;
        auto mix = [&](int shift, uint32_t m) {
            return div255(div255(((p >> shift) & 0xFF) * m) * a) +
                   div255(inv * ((q >> shift) & 0xFF));
        };
        dst[i] =
            (a + div255(inv * (q >> 24))) << 24 | mix(16, m16) << 16 | mix(8, m8) << 8 | mix(0, m0);
    }
}

PLIMO_VECTOR_ROW void copyModulatedRow(const uint32_t* __restrict src, uint32_t* __restrict dst,
                                       int n, uint32_t m16, uint32_t m8, uint32_t m0, uint32_t ma) {
    for (int i = 0; i < n; ++i) {
        uint32_t p = src[i];
        dst[i] = div255((p >> 24) * ma) << 24 | div255(((p >> 16) & 0xFF) * m16) << 16 |
                 div255(((p >> 8) & 0xFF) * m8) << 8 | div255((p & 0xFF) * m0);
    }
}

}  // namespace

void blit(const SDL_Surface& src, SDL_Surface& dst, int x, int y, const SDL_Rect& clip,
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
    const bool modulated = tint.r != 255 || tint.g != 255 || tint.b != 255 || tint.a != 255;
    const int n = x1 - x0;
    for (int line = y0; line < y1; ++line) {
        const uint32_t* from = row(src, x0 - x, line - y);
        uint32_t* to = row(dst, x0, line);
        if (modulated && blend)
            blendModulatedRow(from, to, n, tint.b, tint.g, tint.r, tint.a);
        else if (modulated)
            copyModulatedRow(from, to, n, tint.b, tint.g, tint.r, tint.a);
        else if (blend)
            blendRow(from, to, n);
        else
            std::memcpy(to, from, static_cast<size_t>(n) * 4);
    }
}

}  // namespace plat
