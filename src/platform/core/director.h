#pragma once

#include <memory>

#include "platform/core/geometry.h"
#include "platform/core/node.h"

namespace plat {

class Renderer;
class Trace;
class EventDispatcher;

enum class Transition {
    None,      // at once
    Fade,      // fade out to black and in again
    FlipX,     // horizontal flip: the old scene turns away, the new one shows on its back
    FadeDown,  // the old scene's tiles fade from the top to the bottom
};

// Runs one scene at a time. A replacement takes effect at the start of the next frame: the new
// scene starts running at once, the old one keeps being drawn during the transition and is
// released with everything it owns when the transition ends. No input is delivered from the
// moment a replacement is asked for until its transition has ended, so two quick taps cannot both
// change the scene.
class Director {
  public:
    Director(Size windowSize, Trace& trace, EventDispatcher& events);
    ~Director();

    void runWithScene(std::shared_ptr<Scene> scene) { replaceScene(std::move(scene)); }
    void replaceScene(std::shared_ptr<Scene> scene, Transition t = Transition::None,
                      float duration = 1.0f);
    // The scene that runs (during a transition, or with a replacement asked for: the new one).
    Scene* runningScene() const;
    // The scene that receives input: the one running now, not one waiting for the next frame.
    Scene* inputScene() const { return running_.get(); }
    // A replacement asked for and not yet started: new touches and keys wait for it.
    bool hasPendingScene() const { return static_cast<bool>(next_); }
    bool isInTransition() const { return static_cast<bool>(outgoing_); }
    Size winSize() const { return winSize_; }
    void setWinSize(Size s) { winSize_ = s; }

    // End of the app: the frame loop stops and everything is released.
    void end();
    bool hasEnded() const { return ended_; }

    // Background/foreground: a stopped loop draws nothing and runs no actions or ticks.
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }
    void setAnimationInterval(double seconds) { interval_ = seconds; }
    double animationInterval() const { return interval_; }

    // Frame work, called by the engine: scene swaps and transition progress, then drawing.
    void beginFrame(float dt);
    void draw(Renderer& r);
    // Releases every scene (end of the app).
    void purge();

  private:
    void finishTransition();
    Size winSize_;
    Trace& trace_;
    EventDispatcher& events_;
    std::shared_ptr<Scene> running_, outgoing_, next_;
    Transition nextTransition_ = Transition::None, transition_ = Transition::None;
    float nextDuration_ = 1, duration_ = 1, progress_ = 0;
    double interval_ = 0.025;
    bool animating_ = true, ended_ = false;
};

}  // namespace plat
