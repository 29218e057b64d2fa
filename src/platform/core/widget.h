#pragma once

#include <memory>
#include <vector>

#include "platform/core/node.h"
#include "platform/input/touch.h"

namespace plat {

// Base of every touchable widget. On a touch's beginning the dispatcher offers it to the
// touch-enabled, visible widgets of the running scene front to back (reverse drawing order); the
// first whose hitTest contains the point and whose onTouchBegan returns true claims the rest of
// the touch. Widget ancestors of the claimer (list and scroll views) see every phase first through
// interceptTouch, and may take the touch over with stealTouch: the claimer then gets
// onTouchCancelled and the thief receives the following phases.
class Widget : public Node {
  public:
    Widget();
    void setEnabled(bool e) { enabled_ = e; }
    bool isEnabled() const { return enabled_; }
    void setTouchEnabled(bool e) { touchEnabled_ = e; }
    bool isTouchEnabled() const { return touchEnabled_; }
    // Parents that clip (list/scroll views) limit where their children can be hit.
    virtual bool hitTest(Vec2 world) const;
    // Touches that begin on `node` (a picture that acts as a button beside this widget) are
    // left to it: this widget does not claim them, however generous its own area.
    void yieldTouchesTo(const Node& node);
    // Whether a touch beginning at `world` is this widget's to claim.
    bool claimsAt(Vec2 world) const;

    virtual bool onTouchBegan(const Touch&) { return true; }
    virtual void onTouchMoved(const Touch&) {}
    virtual void onTouchEnded(const Touch&) {}
    virtual void onTouchCancelled(const Touch&) {}
    virtual void interceptTouch(TouchPhase, const Touch&, Widget* /*claimer*/) {}

  protected:
    // Takes the current touch from the descendant that claimed it.
    void stealTouch();

  private:
    bool enabled_ = true, touchEnabled_ = false;
    std::vector<std::weak_ptr<const Node>> yieldTo_;
};

}  // namespace plat
