#pragma once

#include <memory>
#include <string>

#include "platform/core/geometry.h"

struct SDL_Renderer;
struct SDL_Surface;

namespace plat {

class Engine;

// Where frames go and where input comes from: a desktop window, or an offscreen surface.
class Backend {
  public:
    virtual ~Backend() = default;
    virtual bool isHeadless() const = 0;
    // Drawable size in pixels: the coordinate space of every scene.
    virtual Size windowSize() const = 0;
    virtual SDL_Renderer* renderer() = 0;
    // The memory frames are drawn into, when the backend renders in software (headless).
    virtual SDL_Surface* surface() { return nullptr; }
    virtual void present() = 0;
    // Hands pending window events (touch, mouse, keys, text, size, minimise) to the engine.
    // Returns false once the window has been closed.
    virtual bool pumpEvents(Engine& engine) = 0;
    virtual void setTextInput(bool active) = 0;
};

std::unique_ptr<Backend> makeHeadlessBackend(Size size);
// nullptr and a message naming --headless when no display can be opened.
std::unique_ptr<Backend> makeWindowBackend(Size size, const std::string& title, std::string& error);

}  // namespace plat
