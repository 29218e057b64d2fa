/*
 * Provides a backend that needs no display: a software renderer draws into a surface in memory,
 * which callers can fetch to look at the frame. It has no input of its own, so pumping events does
 * nothing and never reports a close.
 */
#include <SDL.h>

#include "platform/backend/backend.h"
#include "platform/render/texture.h"

namespace plat {

namespace {

// Frames drawn by SDL's software renderer into an offscreen surface; no display needed.
class HeadlessBackend : public Backend {
  public:
    explicit HeadlessBackend(Size size) : size_(size) {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(size.width),
                                                  static_cast<int>(size.height), 32, kPixelFormat);
        renderer_ = surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
    }
    ~HeadlessBackend() override {
        // The renderer draws into the surface, so it has to go first.
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (surface_) SDL_FreeSurface(surface_);
    }
    bool isHeadless() const override { return true; }
    Size windowSize() const override { return size_; }
    SDL_Renderer* renderer() override { return renderer_; }
    SDL_Surface* surface() override { return surface_; }
    void present() override { SDL_RenderPresent(renderer_); }
    bool pumpEvents(Engine&) override { return true; }
    void setTextInput(bool) override {}

  private:
    Size size_;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
};

}  // namespace

std::unique_ptr<Backend> makeHeadlessBackend(Size size) {
    auto b = std::make_unique<HeadlessBackend>(size);
    // The constructor cannot return a failure; a null renderer stands for a failed surface as well
    // as a failed renderer.
    return b->renderer() ? std::move(b) : nullptr;
}

}  // namespace plat
