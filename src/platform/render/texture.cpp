/*
 * Gives a picture sole ownership of its SDL resources, freed together with the copies gathered in
 * `sized_`, and reads a surface's format and opacity.
 */
#include "platform/render/texture.h"

#include <SDL.h>

#include <cstdint>

namespace plat {

Texture::Texture(SDL_Texture* tex, int width, int height, std::string key)
    : tex_(tex), width_(width), height_(height), key_(std::move(key)) {}

// A null surface gives a 0 x 0 picture.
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
        // The pitch counts bytes and may exceed 4 * w, so rows are stepped in bytes before the
        // cast.
        auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s.pixels) +
                                                      static_cast<size_t>(y) * s.pitch);
        // ANDing a row keeps the top byte at 0xFF only if every alpha is 0xFF: 0xFF and 0x80 leave
        // 0x80, ending the scan at that row.
        uint32_t all = 0xFFFFFFFF;
        for (int x = 0; x < s.w; ++x) all &= row[x];
        if ((all >> 24) != 0xFF) return false;
    }
    return true;
}

}  // namespace plat
