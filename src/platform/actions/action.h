#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/core/geometry.h"
#include "platform/render/texture.h"

namespace plat {

class Node;

// An action changes its target over time. The target node owns its actions (Node::runAction);
// the frame loop steps them by frame time while the node is running.
class Action {
  public:
    virtual ~Action() = default;
    virtual void start(Node* target) { target_ = target; }
    // Advances by dt seconds.
    virtual void step(float dt) = 0;
    virtual bool isDone() const = 0;
    virtual void stop() {}
    Node* target() const { return target_; }

  protected:
    Node* target_ = nullptr;
};

using ActionPtr = std::unique_ptr<Action>;

// An action with a duration; update(t) sees the progress t from 0 to 1.
class FiniteAction : public Action {
  public:
    explicit FiniteAction(float duration) : duration_(duration) {}
    float duration() const { return duration_; }
    void start(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return elapsed_ >= duration_ - 1e-6f; }
    virtual void update(float t) = 0;
    // A fresh copy that undoes this action; nullptr when it has no reverse.
    virtual std::unique_ptr<FiniteAction> reverse() const { return nullptr; }
    virtual std::unique_ptr<FiniteAction> clone() const = 0;
    // Time beyond the end that the last step carried (used by sequences).
    float overshoot() const { return elapsed_ - duration_; }

  protected:
    float elapsed_ = 0;
    bool first_ = true;
    float duration_;
};

using FiniteActionPtr = std::unique_ptr<FiniteAction>;

// The actions scenes use. Factories return owning pointers for Node::runAction or for nesting.
FiniteActionPtr moveTo(float duration, Vec2 to);
FiniteActionPtr moveBy(float duration, Vec2 delta);
FiniteActionPtr scaleTo(float duration, float s);
FiniteActionPtr scaleTo(float duration, float sx, float sy);
FiniteActionPtr scaleBy(float duration, float factor);
FiniteActionPtr scaleBy(float duration, float fx, float fy);
FiniteActionPtr rotateBy(float duration, float degrees);
FiniteActionPtr rotateTo(float duration, float degrees);
// n blinks (hide/show) spread evenly over the duration; the node's visibility is restored at the
// end.
FiniteActionPtr blink(float duration, int times);
FiniteActionPtr delay(float duration);
FiniteActionPtr callFunc(std::function<void()> fn);
FiniteActionPtr callFuncN(std::function<void(Node*)> fn);
FiniteActionPtr removeSelf();
FiniteActionPtr sequence(std::vector<FiniteActionPtr> actions);
template <class... A>
FiniteActionPtr sequence(A&&... a) {
    std::vector<FiniteActionPtr> v;
    (v.push_back(std::forward<A>(a)), ...);
    return sequence(std::move(v));
}
ActionPtr repeatForever(FiniteActionPtr action);

// Frames of a picture animation.
struct Animation {
    std::vector<TexturePtr> frames;
    float delayPerUnit = 0.1f;
    bool restoreOriginalFrame = false;
    int loops = 1;
};
// Shows the frames on a Sprite target, delayPerUnit seconds each, `loops` times.
FiniteActionPtr animate(Animation animation);

}  // namespace plat
