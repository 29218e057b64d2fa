#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/director.h"
#include "platform/core/label.h"
#include "platform/core/node.h"
#include "platform/engine.h"
#include "platform/harness/driver.h"
#include "platform/harness/trace.h"

namespace plimo::test {

// A fresh temporary folder, removed with the object (unless `keep`).
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }  // ends with '/'
    std::string operator/(const std::string& name) const { return path_ + name; }

  private:
    std::string path_;
};

struct HarnessOptions {
    plat::Size size{480, 800};
    std::string assetsDir = PLIMO_TEST_ASSETS;  // "" = no assets at all
    std::string dataDir;                        // "" = a fresh temporary folder
    // HTTPS trusts the tests' certificate authority; the Java part is the build's.
    plat::HttpOptions http{PLIMO_TEST_CA, 5, 10};
    plat::JavaOptions java{"", PLIMO_JAVA_CLASSPATH, ""};
};

// A headless engine for scene tests: virtual time, touches at window percentages from the
// bottom-left, the back key, typing, screenshots, and what went out (trace, settings).
class SceneHarness {
  public:
    explicit SceneHarness(plat::Size size = {480, 800});
    explicit SceneHarness(const HarnessOptions& options);
    ~SceneHarness();

    plat::Engine& engine() { return *engine_; }
    const std::string& dataDir() const { return dataDir_; }

    // Runs the scene now (as the first scene, without a transition) for one frame. Frames are
    // drawn for screenshots only, unless PLIMO_DRAW_EVERY_FRAME is set (to measure the
    // difference).
    void run(std::shared_ptr<plat::Scene> scene);
    void wait(double seconds) { driver_->wait(seconds); }
    void frames(int n);
    // Runs frames, letting real time pass between them, until `done` holds (true) or `realLimit`
    // seconds of real time have passed (false). For what worker threads deliver.
    bool framesUntil(const std::function<bool()>& done, double realLimit = 20);
    void tap(float xPct, float yPct) { driver_->tap(xPct, yPct); }
    void press(float xPct, float yPct) { driver_->press(xPct, yPct); }
    void move(float xPct, float yPct) { driver_->move(xPct, yPct); }
    void release(float xPct, float yPct) { driver_->release(xPct, yPct); }
    // Press, move in `steps` frames, release: a finger drag.
    void drag(float x0, float y0, float x1, float y1, int steps = 10);
    void back() { driver_->back(); }
    void type(const std::string& text) { driver_->type(text); }
    bool shot(const std::string& pngPath) { return driver_->shot(pngPath); }
    // The pixels a screenshot would hold (RGB, rows from the top), without writing the file; the
    // caller frees the surface.
    SDL_Surface* frame() { return driver_->frame(); }

    // The running scene's layer as T (nullptr when another class runs).
    template <class T>
    T* running() {
        plat::Scene* s = engine_->director().runningScene();
        if (!s || s->children().empty()) return nullptr;
        return dynamic_cast<T*>(s->children().front().get());
    }
    std::string runningName();
    bool ended() { return engine_->director().hasEnded(); }

    // Nodes of the running scene, in drawing order.
    template <class T = plat::Node>
    std::vector<T*> findAll(std::function<bool(T&)> pred = {}) {
        std::vector<T*> out;
        walk([&](plat::Node& n) {
            if (auto* t = dynamic_cast<T*>(&n); t && (!pred || pred(*t))) out.push_back(t);
        });
        return out;
    }
    plat::Node* findByTag(int tag);
    plat::Label* findLabel(const std::string& text);
    // Labels whose text contains `part`, visible ones only.
    std::vector<plat::Label*> labelsContaining(const std::string& part);

    std::vector<plat::TraceEvent> trace(const std::string& ev) {
        return engine_->trace().events(ev);
    }
    void clearTrace() { engine_->trace().clear(); }
    plat::Settings& settings();

    // A point of the window in percent for a node's centre (for tapping it).
    std::pair<float, float> percentOf(const plat::Node& n);

  private:
    void walk(const std::function<void(plat::Node&)>& fn);
    std::unique_ptr<TempDir> temp_;
    std::string dataDir_;
    std::unique_ptr<plat::Engine> engine_;
    std::unique_ptr<plat::Driver> driver_;
};

}  // namespace plimo::test
