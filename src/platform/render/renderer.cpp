#include "platform/render/renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>

#include "platform/render/blit.h"
#include "platform/render/turn.h"

namespace plat {

namespace {
bool isSoftware(SDL_Renderer* r) {
    SDL_RendererInfo info{};
    return SDL_GetRendererInfo(r, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
}
}  // namespace

Renderer::Renderer(SDL_Renderer* r, SDL_Surface* target)
    : r_(r), target_(target), software_(isSoftware(r)) {
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
}

Size Renderer::outputSize() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(r_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

void Renderer::clear(Color4B c) {
    ++frame_;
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
    if ((!t.sdl() && !t.pixels()) || tint.a == 0 || t.width() == 0 || t.height() == 0) return;
    float h = outputSize().height;
    SDL_Rect from{static_cast<int>(src.minX()), static_cast<int>(src.minY()),
                  static_cast<int>(src.size.width), static_cast<int>(src.size.height)};
    // Unrotated pictures (the usual case) go through the renderer's copy, which the software
    // renderer blits far faster than triangles; rotated or sheared ones are drawn as two triangles
    // by a GPU, and turned as a whole by the software renderer.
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
            if (snapped.w > 0 && snapped.h > 0) copy(t, from, snapped, tint);
            return;
        }
        int pw = static_cast<int>(std::lround(w)), ph = static_cast<int>(std::lround(hh));
        if (software_ && target_ && pw > 0 && ph > 0) {
            // SDL's angle runs clockwise on the screen, where y runs down.
            turn(t, from, {centre.x, h - centre.y}, pw, ph, -degrees, tint);
            return;
        }
    }
    SDL_Texture* tex =
        software_ ? sized(t, {0, 0, t.width(), t.height()}, t.width(), t.height()) : t.sdl();
    if (!tex) return;
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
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
    SDL_RenderGeometry(r_, tex, v, 4, idx, 6);
}

// Opaque pictures drawn fully opaque are copied without blending. A software renderer copies the
// picture's pixels at the drawn size (scaled once, kept while drawn): straight into the target
// surface when it has one, with the pixels the renderer's own copy would give, else through a
// texture.
void Renderer::copy(const Texture& t, const SDL_Rect& from, const SDL_Rect& to, Color4B tint) {
    SDL_BlendMode blend = t.isOpaque() && tint.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    if (software_ && target_) {
        SDL_Surface* pixels = sizedPixels(t, from, to.w, to.h);
        if (!pixels) return;
        SDL_RenderFlush(r_);
        blit(*pixels, *target_, to.x, to.y, clipRect(), tint, blend == SDL_BLENDMODE_BLEND);
        return;
    }
    SDL_Texture* tex = software_ ? sized(t, from, to.w, to.h) : t.sdl();
    if (!tex) return;
    SDL_SetTextureBlendMode(tex, blend);
    SDL_SetTextureColorMod(tex, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(tex, tint.a);
    SDL_RenderCopy(r_, tex, software_ ? nullptr : &from, &to);
}

// The turned picture is blended straight into the target surface, after what is queued before it.
void Renderer::turn(const Texture& t, const SDL_Rect& from, Vec2 centre, int w, int h,
                    double degrees, Color4B tint) {
    SDL_Surface* pixels = sizedPixels(t, from, w, h);
    if (!pixels) return;
    SDL_RenderFlush(r_);
    blendTurned(*pixels, *target_, clipRect(), centre, degrees, tint);
}

namespace {
// The kept size of a picture matching the request, or nullptr; sizes not drawn in the last frame
// are let go when another size is made.
Texture::Sized* find(std::vector<Texture::Sized>& sizes, const SDL_Rect& from, int w, int h,
                     bool surface, unsigned frame) {
    for (Texture::Sized& s : sizes)
        if (s.x == from.x && s.y == from.y && s.w == from.w && s.h == from.h && s.width == w &&
            s.height == h && (s.surface != nullptr) == surface) {
            s.drawn = frame;
            return &s;
        }
    std::erase_if(sizes, [&](const Texture::Sized& s) {
        if (s.drawn + 1 >= frame) return false;
        if (s.tex) SDL_DestroyTexture(s.tex);
        if (s.surface) SDL_FreeSurface(s.surface);
        return true;
    });
    return nullptr;
}

// The part `from` of `pixels` scaled (bilinearly) or copied into `out`.
void fill(SDL_Surface* pixels, const SDL_Rect& from, SDL_Surface* out) {
    SDL_Rect part = from;
    if (part.w == out->w && part.h == out->h) {
        SDL_SetSurfaceBlendMode(pixels, SDL_BLENDMODE_NONE);
        SDL_BlitSurface(pixels, &part, out, nullptr);
    } else {
        SDL_SoftStretchLinear(pixels, &part, out, nullptr);
    }
}
}  // namespace

SDL_Surface* Renderer::sizedPixels(const Texture& texture, const SDL_Rect& from, int w, int h) {
    Texture& t = const_cast<Texture&>(texture);
    if (!t.pixels_ || w <= 0 || h <= 0) return nullptr;
    if (from.x == 0 && from.y == 0 && from.w == w && from.h == h && w == t.width_ && h == t.height_)
        return t.pixels_;  // drawn as it is stored
    if (auto* s = find(t.sized_, from, w, h, true, frame_)) return s->surface;
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, kPixelFormat);
    if (!out) return nullptr;
    fill(t.pixels_, from, out);
    t.sized_.push_back({from.x, from.y, from.w, from.h, w, h, nullptr, out, frame_});
    return out;
}

SDL_Texture* Renderer::sized(const Texture& texture, const SDL_Rect& from, int w, int h) {
    Texture& t = const_cast<Texture&>(texture);
    if (auto* s = find(t.sized_, from, w, h, false, frame_)) return s->tex;
    if (!t.pixels_ || w <= 0 || h <= 0) return nullptr;
    SDL_Texture* tex = SDL_CreateTexture(r_, kPixelFormat, SDL_TEXTUREACCESS_STREAMING, w, h);
    void* pixels = nullptr;
    int pitch = 0;
    if (!tex || SDL_LockTexture(tex, nullptr, &pixels, &pitch) != 0) {
        if (tex) SDL_DestroyTexture(tex);
        return nullptr;
    }
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormatFrom(pixels, w, h, 32, pitch, kPixelFormat);
    if (out) fill(t.pixels_, from, out);
    SDL_FreeSurface(out);
    SDL_UnlockTexture(tex);
    t.sized_.push_back({from.x, from.y, from.w, from.h, w, h, tex, nullptr, frame_});
    return tex;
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

// The clip in output pixels (y down): the whole output without one.
SDL_Rect Renderer::clipRect() const {
    Size out = outputSize();
    if (clips_.empty()) return {0, 0, static_cast<int>(out.width), static_cast<int>(out.height)};
    const Rect& c = clips_.back();
    return {static_cast<int>(std::floor(c.minX())),
            static_cast<int>(std::floor(out.height - c.maxY())),
            static_cast<int>(std::ceil(c.size.width)), static_cast<int>(std::ceil(c.size.height))};
}

void Renderer::applyClip() {
    if (clips_.empty()) {
        SDL_RenderSetClipRect(r_, nullptr);
        return;
    }
    SDL_Rect r = clipRect();
    // An empty clip must hide everything; SDL treats a zero rectangle as "no clip".
    if (r.w <= 0 || r.h <= 0) r = SDL_Rect{-2, -2, 1, 1};
    SDL_RenderSetClipRect(r_, &r);
}

TexturePtr Renderer::makeTexture(SDL_Surface* s, const std::string& key) {
    if (!s) return nullptr;
    if (software_) {
        SDL_Surface* own = SDL_ConvertSurfaceFormat(s, kPixelFormat, 0);
        if (!own) return nullptr;
        return std::make_shared<Texture>(own, isOpaque(*own), key);
    }
    SDL_Texture* t = SDL_CreateTextureFromSurface(r_, s);
    if (!t) return nullptr;
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    return std::make_shared<Texture>(t, s->w, s->h, key);
}

TexturePtr Renderer::takeTexture(SDL_Surface* s, const std::string& key) {
    bool kept = s && software_ && s->format->format == kPixelFormat;
    return takeTexture(s, key, kept && isOpaque(*s));
}

TexturePtr Renderer::takeTexture(SDL_Surface* s, const std::string& key, bool opaque) {
    if (s && software_ && s->format->format == kPixelFormat)
        return std::make_shared<Texture>(s, opaque, key);
    TexturePtr t = makeTexture(s, key);
    if (s) SDL_FreeSurface(s);
    return t;
}

// A screen has no transparency: the frame is read opaque, whatever alpha blending left in it.
SDL_Surface* Renderer::readFrame() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(r_, &w, &h);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 24, SDL_PIXELFORMAT_RGB24);
    if (s && SDL_RenderReadPixels(r_, nullptr, SDL_PIXELFORMAT_RGB24, s->pixels, s->pitch) != 0) {
        SDL_FreeSurface(s);
        return nullptr;
    }
    return s;
}

bool Renderer::savePng(const std::string& path) const {
    SDL_Surface* s = readFrame();
    bool ok = s && IMG_SavePNG(s, path.c_str()) == 0;
    SDL_FreeSurface(s);
    return ok;
}

}  // namespace plat
