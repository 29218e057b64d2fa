/*
 * Shows frames in an SDL window and turns SDL's events into engine calls. open must succeed before
 * the other methods are used, since they work on the window and renderer it creates. pumpEvents
 * drains the queue through handle, which sends pointer input, converted to scene coordinates, and
 * app state changes to the engine, and keys and text to its event dispatcher. Scene coordinates
 * are drawable pixels with y growing upwards, whereas SDL's y grows downwards.
 */
#include <SDL.h>

#include "platform/backend/backend.h"
#include "platform/core/director.h"
#include "platform/engine.h"
#include "platform/input/event_dispatcher.h"

namespace plat {

namespace {

// A resizable desktop window, HiDPI aware: scenes work in drawable pixels, so mouse positions in
// window points are scaled to them. The mouse and touch screens both act as the single touch;
// Escape (and the Android-style AC Back key) is the back key.
class WindowBackend : public Backend {
  public:
    bool open(Size size, const std::string& title, std::string& error) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            error = std::string("cannot open a window (") + SDL_GetError() +
                    "); run with --headless to use no display";
            return false;
        }
        // Recorded as soon as the subsystem is up, so the destructor shuts it down even when a
        // later step of open fails.
        videoInit_ = true;
        // SDL falls back to drivers that show nothing when there is no display.
        std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
        if (driver == "offscreen" || driver == "dummy" || driver == "evdev") {
            error = "no display to open a window on; run with --headless to use no display";
            return false;
        }
        window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   static_cast<int>(size.width), static_cast<int>(size.height),
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!window_) {
            error = std::string("cannot open a window (") + SDL_GetError() +
                    "); run with --headless to use no display";
            return false;
        }
        renderer_ =
            SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        // Without an accelerated renderer the window still works through the software one, which
        // is not asked to wait for vsync.
        if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer_) {
            error = std::string("cannot draw into the window (") + SDL_GetError() + ")";
            return false;
        }
        // SDL can switch text input on along with video; it stays off here until setTextInput asks
        // for it.
        SDL_StopTextInput();
        return true;
    }
    ~WindowBackend() override {
        // Undone in reverse order of creation; the checks let a window that was only partly opened
        // be destroyed too.
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
        if (videoInit_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    bool isHeadless() const override { return false; }
    Size windowSize() const override {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer_, &w, &h);
        return {static_cast<float>(w), static_cast<float>(h)};
    }
    SDL_Renderer* renderer() override { return renderer_; }
    void present() override { SDL_RenderPresent(renderer_); }
    void setTextInput(bool active) override { active ? SDL_StartTextInput() : SDL_StopTextInput(); }

    bool pumpEvents(Engine& e) override {
        SDL_Event ev;
        while (SDL_PollEvent(&ev)) {
            // A quit event ends the pump at once and leaves later events in the queue.
            if (!handle(e, ev)) return false;
        }
        return true;
    }

  private:
    // Scales window points to drawable pixels and flips y. With a window of 800x600 points and a
    // drawable of 1600x1200, the mouse at (100, 50) becomes (200, 1200 - 100) = (200, 1100). A
    // window side of zero uses scale 1 to avoid dividing by it.
    Vec2 toScene(int x, int y) const {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(window_, &ww, &wh);
        Size d = windowSize();
        float sx = ww ? d.width / ww : 1, sy = wh ? d.height / wh : 1;
        return {x * sx, d.height - y * sy};
    }
    // Finger positions arrive as fractions of the window, so they need only the drawable size:
    // (0.25, 0.25) on 1600x1200 becomes (400, 900).
    Vec2 fromFinger(float fx, float fy) const {
        Size d = windowSize();
        return {fx * d.width, d.height - fy * d.height};
    }

    bool handle(Engine& e, const SDL_Event& ev) {
        EventDispatcher& in = e.events();
        switch (ev.type) {
            case SDL_QUIT:
                return false;
            case SDL_MOUSEBUTTONDOWN:
                // SDL can also report a touch as a mouse event. Those are skipped here and in the
                // two cases below, since the finger events already deliver the same touch.
                if (ev.button.button == SDL_BUTTON_LEFT && ev.button.which != SDL_TOUCH_MOUSEID)
                    e.touch(TouchPhase::Began, toScene(ev.button.x, ev.button.y));
                break;
            case SDL_MOUSEMOTION:
                // Movement counts as a touch only while the left button is held; plain hovering is
                // dropped.
                if ((ev.motion.state & SDL_BUTTON_LMASK) && ev.motion.which != SDL_TOUCH_MOUSEID)
                    e.touch(TouchPhase::Moved, toScene(ev.motion.x, ev.motion.y));
                break;
            case SDL_MOUSEBUTTONUP:
                if (ev.button.button == SDL_BUTTON_LEFT && ev.button.which != SDL_TOUCH_MOUSEID)
                    e.touch(TouchPhase::Ended, toScene(ev.button.x, ev.button.y));
                break;
            case SDL_FINGERDOWN:
                e.touch(TouchPhase::Began, fromFinger(ev.tfinger.x, ev.tfinger.y));
                break;
            case SDL_FINGERMOTION:
                e.touch(TouchPhase::Moved, fromFinger(ev.tfinger.x, ev.tfinger.y));
                break;
            case SDL_FINGERUP:
                e.touch(TouchPhase::Ended, fromFinger(ev.tfinger.x, ev.tfinger.y));
                break;
            case SDL_KEYDOWN:
                // Backspace and Enter act again on each key repeat, so holding Backspace keeps
                // deleting, while a mapped key is reported once per press.
                if (ev.key.keysym.sym == SDLK_BACKSPACE)
                    in.backspace();
                else if (ev.key.keysym.sym == SDLK_RETURN || ev.key.keysym.sym == SDLK_KP_ENTER)
                    in.enter();
                else if (int code = keyCode(ev.key.keysym.sym); code >= 0 && !ev.key.repeat)
                    in.keyPressed(code);
                break;
            case SDL_KEYUP:
                if (int code = keyCode(ev.key.keysym.sym); code >= 0) in.keyReleased(code);
                break;
            case SDL_TEXTINPUT:
                in.text(ev.text.text);
                break;
            case SDL_TEXTEDITING:
                in.composition(ev.edit.text);
                break;
            case SDL_WINDOWEVENT:
                // On a size change the drawable size is read afresh, because the event carries
                // window points, which differ from pixels on HiDPI screens.
                if (ev.window.event == SDL_WINDOWEVENT_MINIMIZED)
                    e.appDidEnterBackground();
                else if (ev.window.event == SDL_WINDOWEVENT_RESTORED)
                    e.appWillEnterForeground();
                else if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                    e.director().setWinSize(windowSize());
                break;
            // Systems that suspend apps announce it with these events, which lead to the same
            // engine calls as minimising and restoring.
            case SDL_APP_WILLENTERBACKGROUND:
                e.appDidEnterBackground();
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                e.appWillEnterForeground();
                break;
            default:
                break;
        }
        return true;
    }

    // Returns -1 for keys without a code; both callers test for that and pass nothing on.
    static int keyCode(SDL_Keycode k) {
        switch (k) {
            case SDLK_ESCAPE:
            case SDLK_AC_BACK:
                return keys::kBack;
            default:
                return -1;
        }
    }

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    bool videoInit_ = false;
};

}  // namespace

std::unique_ptr<Backend> makeWindowBackend(Size size, const std::string& title,
                                           std::string& error) {
    auto b = std::make_unique<WindowBackend>();
    // On failure open has already filled in the message, and destroying the object releases
    // whatever it had created.
    if (!b->open(size, title, error)) return nullptr;
    return b;
}

}  // namespace plat
