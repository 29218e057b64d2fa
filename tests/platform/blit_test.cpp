// The software renderer's copy into the frame against SDL's own blit, which it stands in for.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "platform/render/blit.h"
#include "platform/render/texture.h"

namespace {

SDL_Surface* randomSurface(int w, int h, std::mt19937& random) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, plat::kPixelFormat);
    auto* p = static_cast<uint32_t*>(s->pixels);
    for (int i = 0; i < w * h; ++i) p[i] = random();
    // Fully transparent and fully opaque pixels, the usual ones in pictures and text.
    for (int i = 0; i < w * h; i += 5) p[i] &= 0x00FFFFFF;
    for (int i = 2; i < w * h; i += 5) p[i] |= 0xFF000000;
    return s;
}

// Plain and tinted, blended and copied, at places inside the target, across its edges and across
// the clip: the very pixels SDL's blit gives.
TEST(Blit, GivesExactlyWhatSdlsBlitGives) {
    std::mt19937 random(7);
    struct Case {
        plat::Color4B tint;
        bool blend;
        int x, y;
        SDL_Rect clip;
    };
    const Case cases[] = {
        {{255, 255, 255, 255}, true, 10, 10, {0, 0, 200, 150}},   // plain
        {{255, 255, 255, 255}, false, -9, 70, {0, 0, 200, 150}},  // opaque
        {{255, 255, 255, 128}, true, 10, 10, {0, 0, 200, 150}},   // faded
        {{90, 147, 12, 255}, true, -30, -20, {0, 0, 200, 150}},   // coloured text, off the corner
        {{69, 209, 75, 3}, true, 150, 100, {0, 0, 200, 150}},     // off the far edges
        {{120, 74, 94, 61}, true, 5, 5, {40, 30, 60, 50}},        // clipped
        {{105, 223, 198, 255}, false, 20, 15, {0, 0, 200, 150}},  // opaque, tinted
        {{0, 0, 0, 0}, true, 0, 0, {0, 0, 200, 150}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "tint " << int(c.tint.r) << "," << int(c.tint.g) << "," << int(c.tint.b)
                     << "," << int(c.tint.a) << " at " << c.x << "," << c.y);
        SDL_Surface* src = randomSurface(97, 83, random);
        SDL_Surface* ours = randomSurface(200, 150, random);
        SDL_Surface* sdls = SDL_DuplicateSurface(ours);
        SDL_SetSurfaceBlendMode(src, c.blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
        SDL_SetSurfaceColorMod(src, c.tint.r, c.tint.g, c.tint.b);
        SDL_SetSurfaceAlphaMod(src, c.tint.a);
        SDL_SetClipRect(sdls, &c.clip);
        SDL_Rect at{c.x, c.y, 0, 0};
        ASSERT_EQ(SDL_BlitSurface(src, nullptr, sdls, &at), 0);
        plat::blit(*src, *ours, c.x, c.y, c.clip, c.tint, c.blend);
        int differing = 0;
        for (int i = 0; i < 200 * 150; ++i)
            differing +=
                static_cast<uint32_t*>(ours->pixels)[i] != static_cast<uint32_t*>(sdls->pixels)[i];
        EXPECT_EQ(differing, 0);
        SDL_FreeSurface(src);
        SDL_FreeSurface(ours);
        SDL_FreeSurface(sdls);
    }
}

}  // namespace
