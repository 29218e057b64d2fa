#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/input/touch.h"

namespace plat {

class Node;
class Widget;
class Scene;

// Routes touches, keys and typed text to the running scene: its touch listeners first (none
// swallows), then the front-most widget under the touch's starting point. Listeners are bound to
// the life of their node (a node may add them in its constructor) and only hear events while it is
// running. Nothing is delivered while
// input is blocked (during a scene transition).
class EventDispatcher {
  public:
    void addTouchListener(Node* owner, TouchListener l);
    void addKeyListener(Node* owner, KeyListener l);
    void removeListenersFor(const Node* owner);

    void touch(TouchPhase phase, Vec2 window, Scene* scene);
    void keyPressed(int code);
    void keyReleased(int code);
    void setBlocked(bool blocked);
    // Asked before a new touch or key is delivered; true holds it back (a scene change is pending).
    void setInputHold(std::function<bool()> held) { held_ = std::move(held); }
    bool isTouchDown() const { return down_; }

    // Text focus: the edit box that types go to.
    void setTextFocus(std::shared_ptr<Node> target);
    void clearTextFocus(const Node* onlyIf = nullptr);
    TextInputTarget* textFocus() const;
    void text(const std::string& utf8);
    void composition(const std::string& utf8);
    void backspace();
    void enter();

    // Widget stealing the current touch (see Widget::stealTouch).
    void steal(Widget* thief);

  private:
    template <class L>
    struct Bound {
        Node* owner;  // removed by the node's destructor, so never dangling
        L listener;
        bool claimed = false;
        unsigned id = 0;
    };
    void deliverToListeners(TouchPhase phase);
    void key(int code, bool released);
    unsigned nextId_ = 0;
    Widget* findWidget(Node* node, Vec2 p);
    void deliverToWidgets(TouchPhase phase);
    std::vector<Bound<TouchListener>> touch_;
    std::vector<Bound<KeyListener>> keys_;
    std::weak_ptr<Node> widget_;
    std::vector<std::weak_ptr<Node>> interceptors_;
    std::weak_ptr<Node> focus_;
    Touch current_;
    std::function<bool()> held_;
    bool down_ = false, blocked_ = false, cancelledForBlock_ = false;
};

}  // namespace plat
