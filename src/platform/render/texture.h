#pragma once

#include <memory>
#include <string>

struct SDL_Texture;

namespace plat {

// A decoded picture on the renderer. Made only on the UI thread.
class Texture {
  public:
    Texture(SDL_Texture* tex, int width, int height, std::string key);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    SDL_Texture* sdl() const { return tex_; }
    int width() const { return width_; }
    int height() const { return height_; }
    // The file name the texture was loaded from ("" for made-up textures such as text).
    const std::string& key() const { return key_; }

  private:
    SDL_Texture* tex_;
    int width_, height_;
    std::string key_;
};

using TexturePtr = std::shared_ptr<Texture>;

}  // namespace plat
