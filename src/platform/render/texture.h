#pragma once

#include <SDL_pixels.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct SDL_Texture;
struct SDL_Surface;

namespace plat {

// A decoded picture on the renderer. Made only on the UI thread, by the renderer: either one
// texture the renderer scales and turns as it draws (a window's GPU renderer), or, for software
// rendering, the picture's pixels from which the renderer makes and keeps copies at the sizes the
// picture is drawn at, so that it is scaled once rather than every frame.
class Texture {
  public:
    Texture(SDL_Texture* tex, int width, int height, std::string key);
    Texture(SDL_Surface* pixels, bool opaque, std::string key);  // takes the surface
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    SDL_Texture* sdl() const { return tex_; }
    SDL_Surface* pixels() const { return pixels_; }
    int width() const { return width_; }
    int height() const { return height_; }
    // Every pixel fully opaque: the picture may be copied without blending.
    bool isOpaque() const { return opaque_; }
    // The file name the texture was loaded from ("" for made-up textures such as text).
    const std::string& key() const { return key_; }

    // A part of the picture at one drawn size, and the frame that last drew it (the renderer's).
    struct Sized {
        int x, y, w, h, width, height;
        SDL_Texture* tex;      // for the renderer's own copies
        SDL_Surface* surface;  // for drawing straight into the frame
        unsigned drawn;
    };

  private:
    friend class Renderer;
    SDL_Texture* tex_ = nullptr;
    SDL_Surface* pixels_ = nullptr;
    int width_, height_;
    bool opaque_ = false;
    std::string key_;
    std::vector<Sized> sized_;
};

using TexturePtr = std::shared_ptr<Texture>;

// The pixel layout of pictures kept for software rendering and of the frames drawn in software:
// red in the low byte, alpha in the high one, which is R, G, B, A in memory, as PNG pictures
// decode. A decoded picture is drawn from as it is, with no second copy to make.
constexpr uint32_t kPixelFormat = SDL_PIXELFORMAT_ABGR8888;

// The surface's pixel format. (SDL shares one format record between surfaces of a format, made
// under a lock of its own.)
uint32_t pixelFormatOf(const SDL_Surface& s);
// Every pixel of a 32-bit surface with alpha in the high byte fully opaque.
bool isOpaque(const SDL_Surface& s);

}  // namespace plat
