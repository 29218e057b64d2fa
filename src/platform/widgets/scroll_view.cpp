#include "platform/widgets/scroll_view.h"

#include <cmath>

#include "platform/engine.h"
#include "platform/widgets/layout.h"

namespace plat {

namespace {
constexpr float kDragThreshold = 8;    // window pixels before a touch becomes a drag
constexpr float kFriction = 3;         // gliding speed decays as exp(-kFriction * t)
constexpr float kOvershootBrake = 20;  // much faster decay while gliding past an edge
constexpr float kSpring = 12;          // fraction of the overshoot taken back per second
constexpr float kRestSpeed = 5;        // px/s below which gliding stops
constexpr float kStaleRelease = 0.1f;  // a finger held still this long releases without speed
constexpr float kBarShowTime = 0.8f;   // seconds the scroll bar stays after movement

float clampTo(float v, float lo, float hi) { return std::max(lo, std::min(v, hi)); }
}  // namespace

std::shared_ptr<ScrollView> ScrollView::create(Size viewSize, std::shared_ptr<Node> container) {
    auto v = std::make_shared<ScrollView>();
    v->setContentSize(viewSize);
    if (container) v->setContainer(std::move(container));
    return v;
}

ScrollView::ScrollView() {
    setTouchEnabled(true);
    setClippingEnabled(true);
    setAnchorPoint({0, 0});
    setContainer(Layout::create());
}

void ScrollView::setContentSize(Size s) {
    Widget::setContentSize(s);
    if (container_ && container_->contentSize() == Size{}) container_->setContentSize(s);
    if (container_) setOffsetUnclamped(clampOffset(contentOffset()));
}

void ScrollView::setContainer(std::shared_ptr<Node> container) {
    if (container_) removeChild(container_);
    container->setAnchorPoint({0, 0});
    container_ = add(std::move(container));
    setOffsetUnclamped(clampOffset({0, viewSize().height - container_->contentSize().height}));
}

// Keeps the container's top edge where it was, so a view showing the top still shows it.
void ScrollView::setInnerContainerSize(Size s) {
    Vec2 o = contentOffset();
    float top = o.y + container_->contentSize().height;
    container_->setContentSize(s);
    setOffsetUnclamped(clampOffset({o.x, top - s.height}));
}

Size ScrollView::innerContainerSize() const { return container_->contentSize(); }

Vec2 ScrollView::contentOffset() const { return container_->position(); }

// A container smaller than the view rests at the view's top-left corner.
Vec2 ScrollView::minContainerOffset() const {
    Size v = viewSize(), c = container_->contentSize();
    return {std::min(0.f, v.width - c.width), v.height - c.height};
}

Vec2 ScrollView::maxContainerOffset() const {
    Size v = viewSize(), c = container_->contentSize();
    return {0, std::max(0.f, v.height - c.height)};
}

Vec2 ScrollView::clampOffset(Vec2 o) const {
    Vec2 lo = minContainerOffset(), hi = maxContainerOffset();
    return {clampTo(o.x, lo.x, hi.x), clampTo(o.y, lo.y, hi.y)};
}

bool ScrollView::canScroll() const {
    Vec2 lo = minContainerOffset(), hi = maxContainerOffset();
    return (scrollsX() && lo.x < hi.x) || (scrollsY() && lo.y < hi.y);
}

void ScrollView::setContentOffset(Vec2 offset) {
    moving_ = false;
    velocity_ = {};
    setOffsetUnclamped(clampOffset(offset));
}

void ScrollView::setOffsetUnclamped(Vec2 offset) {
    if (container_->position() == offset) return;
    container_->setPosition(offset);
    barFade_ = kBarShowTime;
    offsetChanged();
    notify(ScrollEventType::Scrolling);
}

Vec2 ScrollView::axisMask(Vec2 v) const { return {scrollsX() ? v.x : 0, scrollsY() ? v.y : 0}; }

void ScrollView::onEnter() {
    Widget::onEnter();
    schedule([this](float dt) { step(dt); }, 0, "scroll_view_step");
}

bool ScrollView::onTouchBegan(const Touch& t) {
    if (!isEnabled()) return false;
    if (!swallow_ && !canScroll()) return false;
    beginDrag(t);
    return true;
}

void ScrollView::onTouchMoved(const Touch& t) { dragTo(t); }

void ScrollView::onTouchEnded(const Touch& t) {
    // A tap is a release near its press, whether or not a move was reported between them.
    bool tap = tapCandidate_ && (t.location - t.start).length() <= kDragThreshold;
    endDrag();
    if (tap) tapped(t);
}

void ScrollView::onTouchCancelled(const Touch&) { endDrag(); }

// Widgets inside the view claim touches on them; the view watches and takes the touch over once it
// turns into a drag.
void ScrollView::interceptTouch(TouchPhase phase, const Touch& t, Widget* claimer) {
    if (claimer == this || !isEnabled()) return;
    switch (phase) {
        case TouchPhase::Began:
            beginDrag(t);
            break;
        case TouchPhase::Moved:
            dragTo(t);
            if (dragging_ || !tapCandidate_) stealTouch();
            break;
        case TouchPhase::Ended:
            onTouchEnded(t);
            break;
        case TouchPhase::Cancelled:
            endDrag();
            break;
    }
}

void ScrollView::beginDrag(const Touch& t) {
    // A touch that stops gliding content is a grab, not a tap.
    tapCandidate_ = !moving_;
    tracking_ = true;
    dragging_ = false;
    moving_ = false;
    velocity_ = {};
    lastPoint_ = t.location;
    raw_ = contentOffset();
    lastMoveTime_ = Engine::current().time();
    touchStarted(t);
}

void ScrollView::dragTo(const Touch& t) {
    if (!tracking_) return;
    if ((t.location - t.start).length() > kDragThreshold) {
        tapCandidate_ = false;
        if (canScroll()) dragging_ = true;
    }
    if (!dragging_) return;
    Vec2 delta = axisMask(convertToNodeSpace(t.location) - convertToNodeSpace(lastPoint_));
    double now = Engine::current().time();
    float dt = static_cast<float>(now - lastMoveTime_);
    if (dt > 0) velocity_ = velocity_ * 0.3f + delta * (0.7f / dt);
    lastPoint_ = t.location;
    lastMoveTime_ = now;
    moveBy(delta);
}

// Follows the finger; past an edge the content moves half as far (or not at all without bounce),
// and never more than a view's size past it, however far the finger goes.
void ScrollView::moveBy(Vec2 delta) {
    if (!std::isfinite(delta.x) || !std::isfinite(delta.y)) return;
    Size v = viewSize();
    Vec2 lo = minContainerOffset(), hi = maxContainerOffset();
    raw_ = {clampTo(raw_.x + delta.x, lo.x - 2 * v.width, hi.x + 2 * v.width),
            clampTo(raw_.y + delta.y, lo.y - 2 * v.height, hi.y + 2 * v.height)};
    Vec2 inside = clampOffset(raw_);
    if (!bounce_) raw_ = inside;
    setOffsetUnclamped(inside + (raw_ - inside) * 0.5f);
}

void ScrollView::endDrag() {
    if (!tracking_) return;
    tracking_ = false;
    bool wasDragging = dragging_;
    dragging_ = false;
    if (Engine::current().time() - lastMoveTime_ > kStaleRelease) velocity_ = {};
    moving_ = wasDragging || clampOffset(contentOffset()) != contentOffset();
}

// Glides on after a release and springs back from past an edge.
void ScrollView::step(float dt) {
    barFade_ = std::max(0.f, barFade_ - dt);
    if (!moving_ || dragging_) return;
    Vec2 o = contentOffset(), inside = clampOffset(o);
    bool outside = inside != o;
    velocity_ = velocity_ * std::exp(-(outside ? kOvershootBrake : kFriction) * dt);
    if (velocity_.length() < kRestSpeed) velocity_ = {};
    Vec2 next = o + velocity_ * dt;
    if (outside && velocity_ == Vec2{}) {
        next = o + (inside - o) * std::min(1.f, kSpring * dt);
        if ((inside - next).length() < 0.5f) next = inside;
    }
    if (!bounce_) next = clampOffset(next);
    if (next == clampOffset(next) && next == o) velocity_ = {};
    setOffsetUnclamped(next);
    if (next == clampOffset(next) && velocity_ == Vec2{}) {
        moving_ = false;
        notify(ScrollEventType::ScrollStopped);
    }
}

void ScrollView::notify(ScrollEventType type) {
    if (!scrollHandler_) return;
    auto keep = shared_from_this();
    scrollHandler_(this, type);
}

}  // namespace plat
