/*
 * Owns up to three scenes: the waiting one, the running one and the outgoing one that is still
 * drawn. A request only fills the waiting slot; beginFrame moves it to running and the old scene
 * to outgoing, then adds up frame time until the outgoing scene can be cleaned up. draw reads that
 * progress and changes no scene slot. Events stay blocked exactly while a timed transition holds
 * an outgoing scene, so each path that ends one goes through finishTransition, except the final
 * purge.
 */
#include "platform/core/director.h"

#include <algorithm>
#include <cmath>

#include "platform/harness/trace.h"
#include "platform/input/event_dispatcher.h"
#include "platform/render/renderer.h"

namespace plat {

namespace {

const char* transitionName(Transition t) {
    switch (t) {
        case Transition::None:
            return "none";
        case Transition::Fade:
            return "fade";
        case Transition::FlipX:
            return "flipx";
        case Transition::FadeDown:
            return "fadedown";
    }
    return "none";
}

constexpr int kTileRows = 12;
constexpr float kPi = 3.14159265358979f;

}  // namespace

Director::Director(Size windowSize, Trace& trace, EventDispatcher& events)
    : winSize_(windowSize), trace_(trace), events_(events) {}

Director::~Director() { purge(); }

// A second request before the next frame replaces the first, whose scene is dropped without ever
// being entered. Null scenes and requests after end() are ignored.
void Director::replaceScene(std::shared_ptr<Scene> scene, Transition t, float duration) {
    if (!scene || ended_) return;
    next_ = std::move(scene);
    nextTransition_ = t;
    nextDuration_ = std::max(0.f, duration);
}

Scene* Director::runningScene() const { return next_ ? next_.get() : running_.get(); }

void Director::end() {
    if (ended_) return;
    ended_ = true;
    trace_.emit("exit");
}

// Swaps in a scene asked for since the last frame, or moves the transition on.
void Director::beginFrame(float dt) {
    if (next_) {
        // A swap during a transition ends that transition first, so its outgoing scene gets its
        // cleanup before the slot is reused.
        if (outgoing_) finishTransition();
        std::shared_ptr<Scene> old = std::move(running_);
        // The move empties next_ before the callbacks run, so a scene that asks for a replacement
        // in onEnter gets it on the following frame.
        running_ = std::move(next_);
        // The very first scene has nothing to fade from and so starts without a transition.
        transition_ = old ? nextTransition_ : Transition::None;
        duration_ = nextDuration_;
        trace_.emit("scene", {{"name", running_->screenName()},
                              {"transition", std::string(transitionName(transition_))}});
        if (old) old->onExit();  // the old scene is only drawn from now on
        running_->onEnter();
        if (old) {
            outgoing_ = std::move(old);
            progress_ = 0;
            // A zero duration ends here as well, which keeps draw from dividing by zero.
            if (transition_ == Transition::None || duration_ <= 0)
                finishTransition();
            else
                events_.setBlocked(true);
        }
        // This frame's dt is not counted, so a transition's first picture is at progress 0.
        return;
    }
    if (outgoing_) {
        progress_ += dt;
        if (progress_ + 1e-6f >= duration_) finishTransition();
    }
}

void Director::finishTransition() {
    if (outgoing_) {
        outgoing_->cleanup();
        outgoing_.reset();
    }
    transition_ = Transition::None;
    events_.setBlocked(false);
}

void Director::draw(Renderer& r) {
    r.clear({0, 0, 0, 255});
    if (!running_) return;
    if (!outgoing_) {
        running_->visit(r, Affine{}, 1.f);
        return;
    }
    float t = std::clamp(progress_ / duration_, 0.f, 1.f);
    float w = winSize_.width, h = winSize_.height;
    switch (transition_) {
        case Transition::Fade: {
            Scene* shown = t < 0.5f ? outgoing_.get() : running_.get();
            shown->visit(r, Affine{}, 1.f);
            // Black rises to full at the midpoint, where the scenes change over, and falls again:
            // t = 0.25 and t = 0.75 both give 0.5.
            float black = t < 0.5f ? t * 2 : (1 - t) * 2;
            r.fillRect({0, 0, w, h}, Affine{}, {0, 0, 0, static_cast<uint8_t>(255 * black)});
            break;
        }
        case Transition::FlipX: {
            // First half: the old scene narrows to its vertical axis; second half: the new one
            // widens.
            float sx = std::abs(std::cos(t * kPi));
            // Read right to left: move the centre line to x = 0, squeeze, move back. With w = 480
            // and sx = 0.5, x = 0 lands at 120. The lower bound keeps the matrix invertible
            // edge-on.
            Affine squeeze = Affine::translate(w / 2, 0) * Affine::scale(std::max(sx, 0.001f), 1) *
                             Affine::translate(-w / 2, 0);
            (t < 0.5f ? outgoing_.get() : running_.get())->visit(r, squeeze, 1.f);
            break;
        }
        case Transition::FadeDown: {
            running_->visit(r, Affine{}, 1.f);
            for (int row = 0; row < kTileRows; ++row) {
                // Starts are spread over the first 60% and each row fades for 40%: row 6 runs from
                // t = 0.3 to 0.7, and the last row is gone by 0.95.
                float start = static_cast<float>(row) / kTileRows * 0.6f;  // the top row goes first
                float alpha = 1 - std::clamp((t - start) / 0.4f, 0.f, 1.f);
                if (alpha <= 0) continue;
                float y1 = h - h * row / kTileRows, y0 = h - h * (row + 1) / kTileRows;
                // The whole old scene is drawn once for each row still visible, clipped to that
                // row's strip.
                r.pushClip({0, y0, w, y1 - y0});
                outgoing_->visit(r, Affine{}, alpha);
                r.popClip();
            }
            break;
        }
        case Transition::None:
            running_->visit(r, Affine{}, 1.f);
            break;
    }
}

// The three slots need different endings: a waiting scene was never entered, an outgoing one has
// already had onExit, and the running one needs both calls. Emptied slots make a repeated call do
// nothing.
void Director::purge() {
    next_.reset();
    if (outgoing_) {
        outgoing_->cleanup();
        outgoing_.reset();
    }
    if (running_) {
        running_->onExit();
        running_->cleanup();
        running_.reset();
    }
}

}  // namespace plat
