#include "platform/render/turn.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/render/texture.h"

namespace plat {

namespace {

constexpr int kShift = 16;
constexpr int64_t kOne = int64_t{1} << kShift;

// The source pixel at (x, y), transparent outside the picture.
inline uint32_t at(const SDL_Surface& s, int x, int y) {
    if (x < 0 || y < 0 || x >= s.w || y >= s.h) return 0;
    return static_cast<const uint32_t*>(s.pixels)[static_cast<size_t>(y) * (s.pitch / 4) + x];
}

// x / 255, rounded, for x up to 255 * 255.
inline uint32_t roundedDiv255(uint32_t x) { return (x + 128 + ((x + 128) >> 8)) >> 8; }

// Bilinear mix of four pixels with weights fx, fy in 0..256, channels premultiplied by alpha
// while mixing so that transparent neighbours do not darken the edge. Out: alpha and the
// premultiplied colour, 0..255 each; false when all four are transparent.
inline bool sample(const SDL_Surface& s, int64_t u, int64_t v, uint32_t out[4]) {
    int x = static_cast<int>(u >> kShift), y = static_cast<int>(v >> kShift);
    uint32_t p[4];
    if (x >= 0 && y >= 0 && x + 1 < s.w && y + 1 < s.h) {
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s.pixels) +
                                                            static_cast<size_t>(y) * s.pitch) +
                          x;
        const auto* next =
            reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(row) + s.pitch);
        p[0] = row[0], p[1] = row[1], p[2] = next[0], p[3] = next[1];
    } else {
        p[0] = at(s, x, y), p[1] = at(s, x + 1, y), p[2] = at(s, x, y + 1),
        p[3] = at(s, x + 1, y + 1);
    }
    if (((p[0] | p[1] | p[2] | p[3]) >> 24) == 0) return false;
    uint32_t fx = static_cast<uint32_t>((u >> (kShift - 8)) & 0xFF);
    uint32_t fy = static_cast<uint32_t>((v >> (kShift - 8)) & 0xFF);
    const uint32_t w[4] = {(256 - fx) * (256 - fy), fx * (256 - fy), (256 - fx) * fy, fx * fy};
    uint32_t a = 0, c16 = 0, c8 = 0, c0 = 0;  // colour channels by bit position
    for (int i = 0; i < 4; ++i) {
        uint32_t wa = (w[i] * (p[i] >> 24)) >> 8;  // weight times alpha, up to 2^16 * 255 / 2^8
        a += wa;
        c16 += wa * ((p[i] >> 16) & 0xFF);
        c8 += wa * ((p[i] >> 8) & 0xFF);
        c0 += wa * (p[i] & 0xFF);
    }
    out[0] = a >> 8;
    out[1] = c16 >> 16;
    out[2] = c8 >> 16;
    out[3] = c0 >> 16;
    return out[0] != 0;
}

// The range [lo, hi) of x at which k0 + k * x lies in [min, max); k0, k in fixed point.
void narrow(int64_t k0, int64_t k, int64_t min, int64_t max, double& lo, double& hi) {
    if (k == 0) {
        if (k0 < min || k0 >= max) hi = lo;
        return;
    }
    double a = static_cast<double>(min - k0) / static_cast<double>(k);
    double b = static_cast<double>(max - k0) / static_cast<double>(k);
    if (a > b) std::swap(a, b);
    lo = std::max(lo, a);
    hi = std::min(hi, b);
}

}  // namespace

void blendTurned(const SDL_Surface& src, SDL_Surface& dst, const SDL_Rect& clip, Vec2 centre,
                 double degrees, Color4B tint) {
    if (src.w <= 0 || src.h <= 0 || tint.a == 0) return;
    const double rad = degrees * 3.14159265358979 / 180.0, cs = std::cos(rad), sn = std::sin(rad);
    // The turned picture's bounds, within the clip and the surface.
    const double hw = src.w / 2.0, hh = src.h / 2.0;
    const double ex = std::abs(cs) * hw + std::abs(sn) * hh,
                 ey = std::abs(sn) * hw + std::abs(cs) * hh;
    int x0 = std::max({clip.x, 0, static_cast<int>(std::floor(centre.x - ex - 1))});
    int x1 = std::min({clip.x + clip.w, dst.w, static_cast<int>(std::ceil(centre.x + ex + 1))});
    int y0 = std::max({clip.y, 0, static_cast<int>(std::floor(centre.y - ey - 1))});
    int y1 = std::min({clip.y + clip.h, dst.h, static_cast<int>(std::ceil(centre.y + ey + 1))});
    if (x0 >= x1 || y0 >= y1) return;
    // A window pixel's centre (x + 0.5, y + 0.5) maps back into the picture by the inverse turn;
    // texel centres sit at half pixels, hence the final -0.5.
    const int64_t du = std::llround(cs * kOne), dv = std::llround(-sn * kOne);
    // The samples' colour channels come in bit order (16, 8, 0), which is blue, green, red.
    static_assert(kPixelFormat == SDL_PIXELFORMAT_ABGR8888);
    const uint32_t m16 = tint.b + 1u, m8 = tint.g + 1u, m0 = tint.r + 1u, ma = tint.a + 1u;
    auto* rows = static_cast<uint8_t*>(dst.pixels);
    for (int y = y0; y < y1; ++y) {
        const double ry = y + 0.5 - centre.y, rx = x0 + 0.5 - centre.x;
        int64_t u = std::llround((cs * rx + sn * ry + hw - 0.5) * kOne);
        int64_t v = std::llround((-sn * rx + cs * ry + hh - 0.5) * kOne);
        // Only where some sample can be inside the picture: u in (-1, w), v in (-1, h).
        double lo = 0, hi = x1 - x0;
        narrow(u, du, -kOne, src.w * kOne, lo, hi);
        narrow(v, dv, -kOne, src.h * kOne, lo, hi);
        int from = std::max(0, static_cast<int>(std::floor(lo))),
            to = std::min(x1 - x0, static_cast<int>(std::ceil(hi)));
        auto* out = reinterpret_cast<uint32_t*>(rows + static_cast<size_t>(y) * dst.pitch) + x0;
        u += du * from;
        v += dv * from;
        for (int i = from; i < to; ++i, u += du, v += dv) {
            uint32_t c[4];
            if (!sample(src, u, v, c)) continue;
            uint32_t a = (c[0] * ma) >> 8;
            if (a == 0) continue;
            // Colour modulation on the premultiplied colour, then "over".
            uint32_t s16 = (c[1] * m16 * ma) >> 16, s8 = (c[2] * m8 * ma) >> 16,
                     s0 = (c[3] * m0 * ma) >> 16;
            uint32_t d = out[i], inv = 255 - a;
            uint32_t da = d >> 24, d16 = (d >> 16) & 0xFF, d8 = (d >> 8) & 0xFF, d0 = d & 0xFF;
            d16 = s16 + roundedDiv255(d16 * inv);
            d8 = s8 + roundedDiv255(d8 * inv);
            d0 = s0 + roundedDiv255(d0 * inv);
            da = a + roundedDiv255(da * inv);
            out[i] = (std::min(da, 255u) << 24) | (std::min(d16, 255u) << 16) |
                     (std::min(d8, 255u) << 8) | std::min(d0, 255u);
        }
    }
}

}  // namespace plat
