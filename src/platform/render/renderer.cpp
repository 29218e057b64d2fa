#include "platform/render/renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>

namespace plat {

Renderer::Renderer(SDL_Renderer* r) : r_(r) { SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND); }

Size Renderer::outputSize() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(r_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

void Renderer::clear(Color4B c) {
    SDL_RenderSetClipRect(r_, nullptr);
    SDL_SetRenderDrawColor(r_, c.r, c.g, c.b, c.a);
    SDL_RenderClear(r_);
    applyClip();
}

namespace {
SDL_Vertex vertex(const Affine& world, float windowHeight, Vec2 p, SDL_Color c, float u, float v) {
    Vec2 q = world.apply(p);
    return SDL_Vertex{{q.x, windowHeight - q.y}, c, {u, v}};
}
}  // namespace

void Renderer::drawTexture(const Texture& t, const Rect& src, const Rect& dst, const Affine& world,
                           Color4B tint) {
    if (!t.sdl() || tint.a == 0 || t.width() == 0 || t.height() == 0) return;
    float h = outputSize().height;
    SDL_SetTextureColorMod(t.sdl(), tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(t.sdl(), tint.a);
    SDL_Rect from{static_cast<int>(src.minX()), static_cast<int>(src.minY()),
                  static_cast<int>(src.size.width), static_cast<int>(src.size.height)};
    // Unrotated pictures (the usual case) go through the renderer's copy, which the software
    // renderer blits far faster than triangles; rotated or sheared ones are drawn as two triangles.
    float sx = std::hypot(world.a, world.b), sy = std::hypot(world.c, world.d);
    bool noShear = std::abs(world.a * world.c + world.b * world.d) <= 1e-4f * (sx * sy + 1e-6f);
    if (noShear && world.a * world.d - world.b * world.c > 0) {
        Vec2 centre = world.apply({dst.midX(), dst.midY()});
        float w = dst.size.width * sx, hh = dst.size.height * sy;
        SDL_FRect to{centre.x - w / 2, h - centre.y - hh / 2, w, hh};
        double degrees = std::atan2(world.b, world.a) * 180.0 / 3.14159265358979;
        if (std::abs(degrees) < 1e-3) {
            // Edges rounded, not sizes, so that pieces of one picture (nine-slice) meet exactly.
            int x0 = static_cast<int>(std::lround(to.x)), y0 = static_cast<int>(std::lround(to.y));
            int x1 = static_cast<int>(std::lround(to.x + to.w));
            int y1 = static_cast<int>(std::lround(to.y + to.h));
            SDL_Rect snapped{x0, y0, x1 - x0, y1 - y0};
            if (snapped.w > 0 && snapped.h > 0) SDL_RenderCopy(r_, t.sdl(), &from, &snapped);
            return;
        }
    }
    SDL_SetTextureColorMod(t.sdl(), 255, 255, 255);
    SDL_SetTextureAlphaMod(t.sdl(), 255);
    float u0 = src.minX() / t.width(), u1 = src.maxX() / t.width();
    float v0 = src.minY() / t.height(), v1 = src.maxY() / t.height();
    SDL_Color c{tint.r, tint.g, tint.b, tint.a};
    // Texture rows run downwards, node space upwards: the top of dst takes v0.
    SDL_Vertex v[4] = {
        vertex(world, h, {dst.minX(), dst.maxY()}, c, u0, v0),
        vertex(world, h, {dst.maxX(), dst.maxY()}, c, u1, v0),
        vertex(world, h, {dst.maxX(), dst.minY()}, c, u1, v1),
        vertex(world, h, {dst.minX(), dst.minY()}, c, u0, v1),
    };
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(r_, t.sdl(), v, 4, idx, 6);
}

void Renderer::drawTexture(const Texture& t, const Affine& world, Color4B tint) {
    Rect whole{0, 0, static_cast<float>(t.width()), static_cast<float>(t.height())};
    drawTexture(t, whole, whole, world, tint);
}

void Renderer::fillRect(const Rect& dst, const Affine& world, Color4B color) {
    if (color.a == 0) return;
    float h = outputSize().height;
    SDL_Color c{color.r, color.g, color.b, color.a};
    SDL_Vertex v[4] = {
        vertex(world, h, {dst.minX(), dst.maxY()}, c, 0, 0),
        vertex(world, h, {dst.maxX(), dst.maxY()}, c, 0, 0),
        vertex(world, h, {dst.maxX(), dst.minY()}, c, 0, 0),
        vertex(world, h, {dst.minX(), dst.minY()}, c, 0, 0),
    };
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(r_, nullptr, v, 4, idx, 6);
}

void Renderer::pushClip(const Rect& windowRect) {
    clips_.push_back(clips_.empty() ? windowRect : clips_.back().intersection(windowRect));
    applyClip();
}

Rect Renderer::visibleRect() const {
    return clips_.empty() ? Rect{0, 0, outputSize().width, outputSize().height} : clips_.back();
}

void Renderer::popClip() {
    if (!clips_.empty()) clips_.pop_back();
    applyClip();
}

void Renderer::applyClip() {
    if (clips_.empty()) {
        SDL_RenderSetClipRect(r_, nullptr);
        return;
    }
    const Rect& c = clips_.back();
    float h = outputSize().height;
    SDL_Rect r{static_cast<int>(std::floor(c.minX())), static_cast<int>(std::floor(h - c.maxY())),
               static_cast<int>(std::ceil(c.size.width)),
               static_cast<int>(std::ceil(c.size.height))};
    // An empty clip must hide everything; SDL treats a zero rectangle as "no clip".
    if (r.w <= 0 || r.h <= 0) r = SDL_Rect{-2, -2, 1, 1};
    SDL_RenderSetClipRect(r_, &r);
}

TexturePtr Renderer::makeTexture(SDL_Surface* s, const std::string& key) {
    if (!s) return nullptr;
    SDL_Texture* t = SDL_CreateTextureFromSurface(r_, s);
    if (!t) return nullptr;
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    return std::make_shared<Texture>(t, s->w, s->h, key);
}

bool Renderer::savePng(const std::string& path) const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(r_, &w, &h);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return false;
    bool ok =
        SDL_RenderReadPixels(r_, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch) == 0 &&
        IMG_SavePNG(s, path.c_str()) == 0;
    SDL_FreeSurface(s);
    return ok;
}

}  // namespace plat
