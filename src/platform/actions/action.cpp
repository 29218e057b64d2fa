/*
 * Changes nodes over time by moving, scaling, turning, blinking, calling functions or swapping
 * pictures, and combines such actions into sequences and endless repeats. start records the state
 * of the target, step turns elapsed time into progress from 0 to 1, and update applies that
 * progress, so start has to come before the first step. Tweened values are computed from the
 * recorded start and the progress, not from the last frame, so uneven frame times do not add up to
 * an error. The containers drive their children through the same calls and hand on the time a
 * finished child did not use.
 */
#include "platform/actions/action.h"

#include <algorithm>

#include "platform/core/node.h"
#include "platform/core/sprite.h"

namespace plat {

namespace {
// Durations up to this count as zero, and progress this close to 1 counts as complete.
constexpr float kEps = 1e-6f;
}

void FiniteAction::start(Node* target) {
    Action::start(target);
    elapsed_ = 0;
    first_ = true;
}

// Progress is capped at 1 but elapsed_ is not, because overshoot() reads the excess. With a
// duration of 0.5, steps of 0.4 and 0.3 give progress 0.8 and then 1, with about 0.2 left over for
// the container.
void FiniteAction::step(float dt) {
    if (first_) {
        first_ = false;
        elapsed_ = 0;
    }
    elapsed_ += dt;
    // A zero duration goes straight to 1, which also avoids dividing by zero.
    float t = duration_ <= kEps ? 1.f : std::min(1.f, elapsed_ / duration_);
    // Rounding can leave progress just short of 1; BlinkAction and AnimateAction test for the full
    // 1 before they restore the target.
    if (t > 1.f - kEps) t = 1.f;
    update(t);
}

namespace {

// Interpolates between a start value taken when the action starts and an end value.
template <class Self>
class Tween : public FiniteAction {
  public:
    using FiniteAction::FiniteAction;
    // Copies the running state as well, which does no harm because start sets it afresh. The cast
    // holds only if Self is the class deriving from this Tween.
    FiniteActionPtr clone() const override {
        return std::make_unique<Self>(*static_cast<const Self*>(this));
    }
};

class MoveAction : public Tween<MoveAction> {
  public:
    MoveAction(float d, Vec2 v, bool relative) : Tween(d), v_(v), relative_(relative) {}
    // Both kinds become a start and a delta here, when the action begins and not when it is built.
    // From x = 10, moveTo x = 30 has a delta of 20 and is at 20 halfway; moveBy 30 is at 25
    // halfway.
    void start(Node* t) override {
        FiniteAction::start(t);
        from_ = t->position();
        delta_ = relative_ ? v_ : v_ - from_;
    }
    void update(float t) override { target_->setPosition(from_ + delta_ * t); }
    // An absolute move does not know its origin before it runs, so it has no reverse, nor does a
    // sequence that contains it.
    FiniteActionPtr reverse() const override {
        return relative_ ? std::make_unique<MoveAction>(duration_, v_ * -1.f, true) : nullptr;
    }

  private:
    Vec2 v_, from_, delta_;
    bool relative_;
};

class ScaleAction : public Tween<ScaleAction> {
  public:
    ScaleAction(float d, float x, float y, bool relative)
        : Tween(d), x_(x), y_(y), relative_(relative) {}
    void start(Node* t) override {
        FiniteAction::start(t);
        fromX_ = t->scaleX(), fromY_ = t->scaleY();
        // Relative scaling multiplies: a node at scale 2 with factor 1.5 ends at 3.
        toX_ = relative_ ? fromX_ * x_ : x_;
        toY_ = relative_ ? fromY_ * y_ : y_;
    }
    void update(float t) override {
        target_->setScale(fromX_ + (toX_ - fromX_) * t, fromY_ + (toY_ - fromY_) * t);
    }
    FiniteActionPtr reverse() const override {
        // The inverse factor undoes the scaling, so a factor of 2 is reversed by 0.5.
        return relative_ ? std::make_unique<ScaleAction>(duration_, 1 / x_, 1 / y_, true) : nullptr;
    }

  private:
    float x_, y_, fromX_ = 1, fromY_ = 1, toX_ = 1, toY_ = 1;
    bool relative_;
};

class RotateAction : public Tween<RotateAction> {
  public:
    RotateAction(float d, float deg, bool relative) : Tween(d), deg_(deg), relative_(relative) {}
    void start(Node* t) override {
        FiniteAction::start(t);
        from_ = t->rotation();
        // This is the plain difference, not the shorter way round: from 350 to 10 degrees the node
        // turns back by 340.
        delta_ = relative_ ? deg_ : deg_ - from_;
    }
    void update(float t) override { target_->setRotation(from_ + delta_ * t); }
    FiniteActionPtr reverse() const override {
        return relative_ ? std::make_unique<RotateAction>(duration_, -deg_, true) : nullptr;
    }

  private:
    float deg_, from_ = 0, delta_ = 0;
    bool relative_;
};

class BlinkAction : public Tween<BlinkAction> {
  public:
    // At least one blink, so that the slice length in update stays finite.
    BlinkAction(float d, int times) : Tween(d), times_(std::max(1, times)) {}
    void start(Node* t) override {
        FiniteAction::start(t);
        wasVisible_ = t->isVisible();
    }
    void update(float t) override {
        if (t >= 1.f) {
            target_->setVisible(wasVisible_);
            return;
        }
        // Each blink takes one slice, hidden in its first half and shown in its second. With two
        // blinks a slice is 0.5, so the node is hidden up to progress 0.25 and shown from there to
        // 0.5.
        float slice = 1.f / times_;
        float m = std::fmod(t, slice);
        target_->setVisible(m > slice / 2);
    }
    // An action cut short may have left the node hidden, so its visibility is put back here too.
    void stop() override {
        if (target_) target_->setVisible(wasVisible_);
    }

  private:
    int times_;
    bool wasVisible_ = true;
};

class DelayAction : public Tween<DelayAction> {
  public:
    using Tween::Tween;
    // Nothing to apply; the time counted by FiniteAction::step is the whole effect.
    void update(float) override {}
    FiniteActionPtr reverse() const override { return std::make_unique<DelayAction>(duration_); }
};

// Runs a function once, with no duration.
class InstantAction : public Tween<InstantAction> {
  public:
    explicit InstantAction(std::function<void(Node*)> fn) : Tween(0), fn_(std::move(fn)) {}
    // done_ limits the call to one per start, however often update runs. It is set before the
    // call, so a function that causes another update does not run twice.
    void update(float) override {
        if (!done_ && fn_) {
            done_ = true;
            fn_(target_);
        }
    }
    void start(Node* t) override {
        FiniteAction::start(t);
        done_ = false;
    }
    // The reverse runs the same function again; it does not undo it.
    FiniteActionPtr reverse() const override { return clone(); }

  private:
    std::function<void(Node*)> fn_;
    bool done_ = false;
};

class SequenceAction : public FiniteAction {
  public:
    // The base is initialised before the member, so total reads the list before it is moved away.
    explicit SequenceAction(std::vector<FiniteActionPtr> a)
        : FiniteAction(total(a)), actions_(std::move(a)) {}
    static float total(const std::vector<FiniteActionPtr>& a) {
        float d = 0;
        for (auto& x : a) d += x->duration();
        return d;
    }
    void start(Node* t) override {
        FiniteAction::start(t);
        index_ = 0;
        stopped_ = false;
        // Later children start when their turn comes, so each takes its start values from where
        // the one before left the target.
        if (!actions_.empty()) actions_[0]->start(t);
    }
    // Steps children in turn; time left over by one child goes to the next in the same frame,
    // so a call-back right after a timed action runs in the frame that action ends.
    void step(float dt) override {
        // Kept up to date so that overshoot() also works for a nested sequence.
        elapsed_ += dt;
        float carry = dt;
        while (!stopped_ && index_ < actions_.size()) {
            auto& a = actions_[index_];
            a->step(carry);
            // A child's function may stop this sequence, so the flag is read again after the step.
            if (stopped_ || !a->isDone()) break;
            carry = std::max(0.f, a->overshoot());
            if (++index_ < actions_.size()) actions_[index_]->start(target_);
        }
    }
    // Goes by position, not time, so a closing call-back of zero duration still runs before the
    // sequence counts as done. An empty sequence is done at once.
    bool isDone() const override { return index_ >= actions_.size(); }
    void update(float) override {}
    void stop() override {
        stopped_ = true;
        if (index_ < actions_.size()) actions_[index_]->stop();
    }
    // The children are owned singly and cannot be copied by Tween's clone, so each is cloned in
    // turn.
    FiniteActionPtr clone() const override {
        std::vector<FiniteActionPtr> c;
        for (auto& a : actions_) c.push_back(a->clone());
        return std::make_unique<SequenceAction>(std::move(c));
    }
    // Reverses the order as well as each child: A, B becomes reversed B, reversed A. One child
    // without a reverse leaves the whole without one.
    FiniteActionPtr reverse() const override {
        std::vector<FiniteActionPtr> r;
        for (auto it = actions_.rbegin(); it != actions_.rend(); ++it) {
            auto x = (*it)->reverse();
            if (!x) return nullptr;
            r.push_back(std::move(x));
        }
        return std::make_unique<SequenceAction>(std::move(r));
    }

  private:
    std::vector<FiniteActionPtr> actions_;
    size_t index_ = 0;
    bool stopped_ = false;
};

class RepeatForeverAction : public Action {
  public:
    explicit RepeatForeverAction(FiniteActionPtr a) : inner_(std::move(a)) {}
    void start(Node* t) override {
        Action::start(t);
        inner_->start(t);
    }
    void step(float dt) override {
        inner_->step(dt);
        // Bounded, so an action of zero duration cannot spin forever within one frame.
        for (int guard = 0; inner_->isDone() && guard < 1000; ++guard) {
            // Must be read before start, which sets the elapsed time to zero. With an inner
            // duration of 0.5 and a frame of 1.2, the rounds receive 1.2, 0.7 and 0.2.
            float carry = std::max(0.f, inner_->overshoot());
            inner_->start(target_);
            if (carry <= kEps) break;
            inner_->step(carry);
        }
    }
    bool isDone() const override { return false; }
    void stop() override { inner_->stop(); }

  private:
    FiniteActionPtr inner_;
};

class AnimateAction : public Tween<AnimateAction> {
  public:
    // The duration covers all loops: 4 frames of 0.1 s shown twice take 0.8 s.
    explicit AnimateAction(Animation a)
        : Tween(a.delayPerUnit * a.frames.size() * std::max(1, a.loops)), anim_(std::move(a)) {}
    void start(Node* t) override {
        FiniteAction::start(t);
        auto* s = dynamic_cast<Sprite*>(t);
        original_ = s ? s->texture() : nullptr;
        shown_ = -1;
    }
    void update(float t) override {
        auto* s = dynamic_cast<Sprite*>(target_);
        size_t n = anim_.frames.size();
        if (!s || n == 0) return;
        size_t total = n * std::max(1, anim_.loops);
        // The small addition keeps rounding from holding a frame past its boundary, and the
        // minimum keeps progress 1 on the last frame. With 4 frames and 2 loops, progress 0.5
        // gives index 4, which is frame 0 of the second loop.
        size_t i = std::min(total - 1, static_cast<size_t>(t * total + kEps));
        if (t >= 1.f && anim_.restoreOriginalFrame) {
            s->setTexture(original_);
            return;
        }
        // The texture is set only when the index changes; an empty frame leaves the previous
        // picture showing.
        if (static_cast<long>(i) != shown_) {
            shown_ = static_cast<long>(i);
            if (anim_.frames[i % n]) s->setTexture(anim_.frames[i % n]);
        }
    }

  private:
    Animation anim_;
    TexturePtr original_;
    long shown_ = -1;
};

}  // namespace

FiniteActionPtr moveTo(float d, Vec2 to) { return std::make_unique<MoveAction>(d, to, false); }
FiniteActionPtr moveBy(float d, Vec2 delta) { return std::make_unique<MoveAction>(d, delta, true); }
FiniteActionPtr scaleTo(float d, float s) { return std::make_unique<ScaleAction>(d, s, s, false); }
FiniteActionPtr scaleTo(float d, float sx, float sy) {
    return std::make_unique<ScaleAction>(d, sx, sy, false);
}
FiniteActionPtr scaleBy(float d, float f) { return std::make_unique<ScaleAction>(d, f, f, true); }
FiniteActionPtr scaleBy(float d, float fx, float fy) {
    return std::make_unique<ScaleAction>(d, fx, fy, true);
}
FiniteActionPtr rotateBy(float d, float deg) {
    return std::make_unique<RotateAction>(d, deg, true);
}
FiniteActionPtr rotateTo(float d, float deg) {
    return std::make_unique<RotateAction>(d, deg, false);
}
FiniteActionPtr blink(float d, int times) { return std::make_unique<BlinkAction>(d, times); }
FiniteActionPtr delay(float d) { return std::make_unique<DelayAction>(d); }
FiniteActionPtr callFunc(std::function<void()> fn) {
    return std::make_unique<InstantAction>([fn = std::move(fn)](Node*) { fn(); });
}
FiniteActionPtr callFuncN(std::function<void(Node*)> fn) {
    return std::make_unique<InstantAction>(std::move(fn));
}
FiniteActionPtr removeSelf() {
    return std::make_unique<InstantAction>([](Node* n) { n->removeFromParent(); });
}
FiniteActionPtr sequence(std::vector<FiniteActionPtr> actions) {
    return std::make_unique<SequenceAction>(std::move(actions));
}
ActionPtr repeatForever(FiniteActionPtr a) {
    return std::make_unique<RepeatForeverAction>(std::move(a));
}
FiniteActionPtr animate(Animation a) { return std::make_unique<AnimateAction>(std::move(a)); }

}  // namespace plat
