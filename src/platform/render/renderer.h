#pragma once

#include <vector>

#include "platform/core/geometry.h"
#include "platform/render/texture.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Rect;
struct SDL_Texture;

namespace plat {

// Draws into an SDL_Renderer (a window's, or a software one on an offscreen surface) in window
// pixels with the origin at the bottom-left and y up. A software renderer draws each picture from
// a copy made at the size it is drawn at, straight into `target`, the surface it renders to (when
// given).
class Renderer {
  public:
    explicit Renderer(SDL_Renderer* r, SDL_Surface* target = nullptr);
    SDL_Renderer* sdl() const { return r_; }
    Size outputSize() const;

    // Begins a frame: the whole output takes the colour.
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
    // The same, taking the surface (freed here, or kept as the texture's pixels).
    TexturePtr takeTexture(SDL_Surface* s, const std::string& key);
    // The same for a surface already known to be opaque or not.
    TexturePtr takeTexture(SDL_Surface* s, const std::string& key, bool opaque);
    // The frame's pixels as a new RGB surface (the caller frees it), or nullptr.
    SDL_Surface* readFrame() const;
    // Reads the current frame and writes it as PNG.
    bool savePng(const std::string& path) const;

  private:
    SDL_Rect clipRect() const;
    void applyClip();
    // Copies the texture's pixel rectangle `from` onto the window rectangle `to`.
    void copy(const Texture& t, const SDL_Rect& from, const SDL_Rect& to, Color4B tint);
    // Software rendering: the picture's rectangle `from` at w x h pixels, as a texture or as a
    // surface (to draw straight into `target`), made on first use and kept while frames draw it.
    SDL_Texture* sized(const Texture& t, const SDL_Rect& from, int w, int h);
    SDL_Surface* sizedPixels(const Texture& t, const SDL_Rect& from, int w, int h);
    void turn(const Texture& t, const SDL_Rect& from, Vec2 centre, int w, int h, double degrees,
              Color4B tint);
    SDL_Renderer* r_;
    SDL_Surface* target_;
    bool software_;
    unsigned frame_ = 0;  // frames begun (cleared) so far
    std::vector<Rect> clips_;
};

}  // namespace plat
