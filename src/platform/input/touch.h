#pragma once

#include <functional>
#include <memory>

#include "platform/core/geometry.h"

namespace plat {

class Node;

enum class TouchPhase { Began, Moved, Ended, Cancelled };

// One finger (or the mouse), in window pixels, origin bottom-left.
struct Touch {
    int id = 0;
    Vec2 location;  // now
    Vec2 start;     // where it began
    Vec2 previous;  // at the previous event
};

// A scene's own single-touch listener. It is offered every touch before any widget and never
// swallows it; returning true from onBegan claims the touch for onMoved/onEnded/onCancelled.
struct TouchListener {
    std::function<bool(const Touch&)> onBegan;
    std::function<void(const Touch&)> onMoved;
    std::function<void(const Touch&)> onEnded;
    std::function<void(const Touch&)> onCancelled;
};

// Key codes as scenes compare them.
namespace keys {
inline constexpr int kBack = 6;
inline constexpr int kEnter = 35;
inline constexpr int kBackspace = 7;
}  // namespace keys

struct KeyListener {
    std::function<void(int code)> onKeyPressed;
    std::function<void(int code)> onKeyReleased;
};

// Receives text typed while it has the focus (edit boxes).
class TextInputTarget {
  public:
    virtual ~TextInputTarget() = default;
    virtual void insertText(const std::string& utf8) = 0;
    virtual void deleteBackward() = 0;
    // Return key: a new line in multi-line input, the end of editing otherwise.
    virtual void insertReturn() = 0;
    // IME composition in progress (shown, not yet part of the text).
    virtual void setComposition(const std::string& /*utf8*/) {}
    virtual void focusLost() {}
};

}  // namespace plat
