#include "platform/render/texture.h"

#include <SDL.h>

namespace plat {

Texture::Texture(SDL_Texture* tex, int width, int height, std::string key)
    : tex_(tex), width_(width), height_(height), key_(std::move(key)) {}

Texture::~Texture() {
    if (tex_) SDL_DestroyTexture(tex_);
}

}  // namespace plat
