#include "platform/render/texture.h"

#include <SDL.h>

#include <cstdint>

namespace plat {

Texture::Texture(SDL_Texture* tex, int width, int height, std::string key)
    : tex_(tex), width_(width), height_(height), key_(std::move(key)) {}

Texture::Texture(SDL_Surface* pixels, bool opaque, std::string key)
    : pixels_(pixels),
      width_(pixels ? pixels->w : 0),
      height_(pixels ? pixels->h : 0),
      opaque_(opaque),
      key_(std::move(key)) {}

Texture::~Texture() {
    for (const Sized& s : sized_) {
        if (s.tex) SDL_DestroyTexture(s.tex);
        if (s.surface) SDL_FreeSurface(s.surface);
    }
    if (tex_) SDL_DestroyTexture(tex_);
    if (pixels_) SDL_FreeSurface(pixels_);
}

uint32_t pixelFormatOf(const SDL_Surface& s) { return s.format->format; }

bool isOpaque(const SDL_Surface& s) {
    for (int y = 0; y < s.h; ++y) {
        auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s.pixels) +
                                                      static_cast<size_t>(y) * s.pitch);
        for (int x = 0; x < s.w; ++x)
            if ((row[x] >> 24) != 0xFF) return false;
    }
    return true;
}

SDL_Surface* argbOfRgba(const SDL_Surface& rgba, bool& opaque) {
    SDL_Surface* out =
        SDL_CreateRGBSurfaceWithFormat(0, rgba.w, rgba.h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!out) return nullptr;
    uint32_t all = 0xFFFFFFFF;
    for (int y = 0; y < rgba.h; ++y) {
        const auto* in = reinterpret_cast<const uint32_t*>(
            static_cast<const uint8_t*>(rgba.pixels) + static_cast<size_t>(y) * rgba.pitch);
        auto* to = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(out->pixels) +
                                               static_cast<size_t>(y) * out->pitch);
        for (int x = 0; x < rgba.w; ++x) {
            uint32_t p = in[x];
            to[x] = (p & 0xFF00FF00) | ((p & 0xFF) << 16) | ((p >> 16) & 0xFF);
            all &= p;
        }
    }
    opaque = (all >> 24) == 0xFF;
    return out;
}

}  // namespace plat
