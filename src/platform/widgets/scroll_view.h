#pragma once

#include <functional>
#include <memory>

#include "platform/core/widget.h"

namespace plat {

enum class ScrollDirection { Vertical, Horizontal, Both };

// What a scroll view reports to its scroll handler.
enum class ScrollEventType {
    Scrolling,      // the content offset changed (drag, inertia, bounce or code)
    ScrollStopped,  // the content came to rest after a drag
};
using ScrollEventHandler = std::function<void(Widget* sender, ScrollEventType type)>;

// A clipped view of a larger container. The view's content size is the visible window; the
// container is a child whose lower-left corner sits at the content offset, so offsets range from
// (view - container) up to 0 on each scrolling axis: offset (0, view.h - container.h) shows the
// top-left of the container. Dragging moves the content, releasing lets it glide on with inertia;
// with bounce on it may be pulled past its edges and springs back, otherwise it stops at them.
// A drag that begins on a widget inside the view (a button) takes the touch over from it once the
// finger has moved a few pixels, so that widget reports Canceled instead of Ended.
class ScrollView : public Widget {
  public:
    static std::shared_ptr<ScrollView> create(Size viewSize = {},
                                              std::shared_ptr<Node> container = nullptr);
    ScrollView();

    void setViewSize(Size s) { setContentSize(s); }
    Size viewSize() const { return contentSize(); }
    void setContentSize(Size s) override;
    // Replaces the container (a Layout of the view's size is made when none is given).
    void setContainer(std::shared_ptr<Node> container);
    Node* getInnerContainer() const { return container_; }
    void setInnerContainerSize(Size s);
    Size innerContainerSize() const;

    void setDirection(ScrollDirection d) { direction_ = d; }
    ScrollDirection direction() const { return direction_; }
    void setBounceEnabled(bool on) { bounce_ = on; }
    bool isBounceEnabled() const { return bounce_; }
    // Swallowing views claim every touch that starts on them, including on their empty parts;
    // non-swallowing views claim only touches they can use: a touch that cannot scroll the
    // content (it already fits) passes to the widgets behind the view.
    void setSwallowTouches(bool on) { swallow_ = on; }
    bool isSwallowTouches() const { return swallow_; }

    // Moves the content at once (clamped to the valid range) and stops any gliding.
    void setContentOffset(Vec2 offset);
    Vec2 contentOffset() const;
    Vec2 minContainerOffset() const;
    Vec2 maxContainerOffset() const;
    // Whether a finger is dragging or the content is still gliding or springing back.
    bool isScrolling() const { return dragging_ || moving_; }

    void addScrollViewEventListener(ScrollEventHandler h) { scrollHandler_ = std::move(h); }
    // Seconds left to show a scroll bar after the last movement.
    float scrollBarFade() const { return barFade_; }

    bool onTouchBegan(const Touch& t) override;
    void onTouchMoved(const Touch& t) override;
    void onTouchEnded(const Touch& t) override;
    void onTouchCancelled(const Touch& t) override;
    void interceptTouch(TouchPhase phase, const Touch& t, Widget* claimer) override;
    void onEnter() override;

  protected:
    // Called after every change of the content offset (list views build items here).
    virtual void offsetChanged() {}
    // Touch hooks for subclasses: began on the view or on a widget inside it; ended as a tap.
    virtual void touchStarted(const Touch&) {}
    virtual void tapped(const Touch&) {}
    void setOffsetUnclamped(Vec2 offset);
    bool canScroll() const;
    bool scrollsX() const { return direction_ != ScrollDirection::Vertical; }
    bool scrollsY() const { return direction_ != ScrollDirection::Horizontal; }
    Vec2 clampOffset(Vec2 o) const;

  private:
    void beginDrag(const Touch& t);
    void dragTo(const Touch& t);
    void endDrag();
    void moveBy(Vec2 localDelta);
    void step(float dt);
    void notify(ScrollEventType type);
    Vec2 axisMask(Vec2 v) const;

    Node* container_ = nullptr;
    ScrollDirection direction_ = ScrollDirection::Vertical;
    bool bounce_ = false, swallow_ = true;
    bool tracking_ = false, dragging_ = false, moving_ = false, tapCandidate_ = false;
    Vec2 velocity_, lastPoint_, raw_;
    double lastMoveTime_ = 0;
    float barFade_ = 0;
    ScrollEventHandler scrollHandler_;
};

}  // namespace plat
