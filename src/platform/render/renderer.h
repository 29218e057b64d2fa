#pragma once

#include <vector>

#include "platform/core/geometry.h"
#include "platform/render/texture.h"

struct SDL_Renderer;
struct SDL_Surface;

namespace plat {

// Draws into an SDL_Renderer (a window's, or a software one on an offscreen surface) in window
// pixels with the origin at the bottom-left and y up.
class Renderer {
  public:
    explicit Renderer(SDL_Renderer* r);
    SDL_Renderer* sdl() const { return r_; }
    Size outputSize() const;

    void clear(Color4B c);
    // Draws the texture's pixel rectangle `src` (x, y, w, h in texture pixels, y down as stored)
    // onto the node-space rectangle `dst`, mapped to the window by `world`.
    void drawTexture(const Texture& t, const Rect& src, const Rect& dst, const Affine& world,
                     Color4B tint);
    // Whole texture onto (0, 0, width, height) of node space.
    void drawTexture(const Texture& t, const Affine& world, Color4B tint);
    void fillRect(const Rect& dst, const Affine& world, Color4B color);

    // Clipping to window rectangles; nested clips intersect.
    void pushClip(const Rect& windowRect);
    void popClip();
    // The window rectangle that drawing reaches now: the current clip, or the whole output.
    Rect visibleRect() const;

    // Creates a texture from a surface (the surface stays the caller's).
    TexturePtr makeTexture(SDL_Surface* s, const std::string& key);
    // Reads the current frame and writes it as PNG.
    bool savePng(const std::string& path) const;

  private:
    void applyClip();
    SDL_Renderer* r_;
    std::vector<Rect> clips_;
};

}  // namespace plat
