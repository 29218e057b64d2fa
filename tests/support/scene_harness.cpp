/*
 * Drives a headless engine through a scene and searches its node tree. The constructor settles the
 * data folder, creates the engine and puts a driver on it; run() then starts a scene, and the
 * frame and touch methods advance it. The finders share walk(), which starts at the running scene,
 * so what they return depends on the scene running at the time.
 */
#include "support/scene_harness.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/storage/settings.h"

namespace plimo::test {

namespace fs = std::filesystem;

TempDir::TempDir() {
    static std::atomic<int> n{0};
    // Process id and counter keep parallel processes and several folders of one process apart:
    // process 4321 gets plimo-test-4321-0, then plimo-test-4321-1.
    fs::path base = fs::temp_directory_path() /
                    ("plimo-test-" + std::to_string(::getpid()) + "-" + std::to_string(n++));
    fs::remove_all(base);
    fs::create_directories(base);
    path_ = base.string() + "/";
}

TempDir::~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
}

SceneHarness::SceneHarness(plat::Size size) : SceneHarness(HarnessOptions{size}) {}

SceneHarness::SceneHarness(const HarnessOptions& o) {
    if (o.dataDir.empty()) {
        temp_ = std::make_unique<TempDir>();
        dataDir_ = temp_->path();
    } else {
        dataDir_ = o.dataDir;
    }
    plat::EngineOptions eo;
    eo.windowSize = o.size;
    eo.headless = true;
    eo.assetsDir = o.assetsDir;
    eo.dataDir = dataDir_;
    eo.http = o.http;
    eo.java = o.java;
    eo.drawEveryFrame = std::getenv("PLIMO_DRAW_EVERY_FRAME") != nullptr;
    std::string error;
    engine_ = plat::Engine::create(eo, error);
    if (!engine_) {
        ADD_FAILURE() << "headless engine: " << error;
        std::abort();
    }
    driver_ = std::make_unique<plat::Driver>(*engine_);
}

SceneHarness::~SceneHarness() {
    // The driver was built on a reference to the engine, so it goes first; `temp_` outlives both
    // and its folder is removed last.
    driver_.reset();
    engine_.reset();
}

void SceneHarness::run(std::shared_ptr<plat::Scene> scene) {
    engine_->director().runWithScene(std::move(scene));
    engine_->frame();
}

void SceneHarness::frames(int n) {
    for (int i = 0; i < n; ++i) engine_->frame();
}

bool SceneHarness::framesUntil(const std::function<bool()>& done, double realLimit) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(realLimit);
    // The condition is tested before the clock, so one that already holds gives true even with a
    // limit of zero.
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        engine_->frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

void SceneHarness::drag(float x0, float y0, float x1, float y1, int steps) {
    press(x0, y0);
    engine_->frame();
    for (int i = 1; i <= steps; ++i) {
        // From 20 to 60 in 10 steps, the third move goes to 20 + 40 * 3 / 10 = 32.
        move(x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps);
        engine_->frame();
    }
    release(x1, y1);
    engine_->frame();
}

std::string SceneHarness::runningName() {
    plat::Scene* s = engine_->director().runningScene();
    return s ? s->screenName() : "";
}

void SceneHarness::walk(const std::function<void(plat::Node&)>& fn) {
    std::function<void(plat::Node&)> rec = [&](plat::Node& n) {
        fn(n);
        for (auto& c : n.sortedChildren()) rec(*c);
    };
    // Without a running scene nothing is visited, and the finders return null or an empty list.
    if (plat::Scene* s = engine_->director().runningScene()) rec(*s);
}

plat::Node* SceneHarness::findByTag(int tag) {
    auto all = findAll<plat::Node>([&](plat::Node& n) { return n.tag() == tag; });
    return all.empty() ? nullptr : all.front();
}

plat::Label* SceneHarness::findLabel(const std::string& text) {
    auto all = findAll<plat::Label>([&](plat::Label& l) { return l.string() == text; });
    return all.empty() ? nullptr : all.front();
}

std::vector<plat::Label*> SceneHarness::labelsContaining(const std::string& part) {
    return findAll<plat::Label>([&](plat::Label& l) {
        return l.isVisibleInTree() && l.string().find(part) != std::string::npos;
    });
}

plat::Settings& SceneHarness::settings() { return engine_->settings(); }

std::pair<float, float> SceneHarness::percentOf(const plat::Node& n) {
    // In a 480 x 800 window a centre at (120, 600) gives (25, 75), the form tap() takes.
    plat::Rect r = n.worldBoundingBox();
    plat::Size w = engine_->director().winSize();
    return {r.midX() / w.width * 100, r.midY() / w.height * 100};
}

}  // namespace plimo::test
