// Start of the app to the menu's first frame, against decoding the loading scene's 62 pictures
// one after another on one thread: the counter vs_sequential is their ratio, measured in the same
// run. Goals: at most 0.7 on 2 CPUs, 0.4 on 4, 0.25 on 15 (run under taskset -c).
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/AppDelegate.h"
#include "app/GameUtil.h"
#include "app/LoadingSence.h"
#include "platform/core/director.h"
#include "platform/engine.h"
#include "platform/render/texture_cache.h"

namespace {

namespace fs = std::filesystem;

std::string assetPath(const std::string& name) {
    return std::string(PLIMO_TEST_ASSETS) + "/" + name;
}

bool assetsPresent() { return fs::exists(assetPath("menubg.png")); }

std::unique_ptr<plat::Engine> headlessEngine(const std::string& dataDir) {
    plat::EngineOptions o;
    o.assetsDir = PLIMO_TEST_ASSETS;
    o.dataDir = dataDir;
    std::string error;
    return plat::Engine::create(o, error);
}

bool menuRuns(plat::Engine& e) {
    plat::Scene* s = e.director().runningScene();
    return s && s->screenName() == "MenuSence";
}

double seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// The 62 pictures decoded one after another, the median of three rounds.
double sequentialDecodeSeconds() {
    IMG_Init(IMG_INIT_PNG);
    auto names = LoadingSence::preloadedPictures();
    std::vector<double> rounds;
    for (int round = 0; round < 3; ++round) {
        auto start = std::chrono::steady_clock::now();
        for (const auto& name : names) {
            SDL_Surface* s = IMG_Load(assetPath(name).c_str());
            benchmark::DoNotOptimize(s);
            if (s) SDL_FreeSurface(s);
        }
        rounds.push_back(seconds(start));
    }
    std::sort(rounds.begin(), rounds.end());
    return rounds[1];
}

// Runs `work` on a fresh headless engine with an empty data folder in every iteration and sets the
// counter vs_sequential: its mean time against decoding the pictures one after another.
void againstSequential(benchmark::State& state, const std::function<void(plat::Engine&)>& work) {
    if (!assetsPresent()) return state.SkipWithError("the built assets are missing");
    const std::string dataDir = (fs::temp_directory_path() / "plimo-bench-loading").string();
    double sequential = sequentialDecodeSeconds(), taken = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(dataDir);
        GameUtil::isSoundOpen = true;
        auto engine = headlessEngine(dataDir);
        state.ResumeTiming();
        auto start = std::chrono::steady_clock::now();
        work(*engine);
        taken += seconds(start);
        state.PauseTiming();
        engine.reset();
        state.ResumeTiming();
    }
    state.counters["vs_sequential"] = taken / static_cast<double>(state.iterations()) / sequential;
}

void StartToMenuFirstFrame(benchmark::State& state) {
    againstSequential(state, [](plat::Engine& engine) {
        AppDelegate().applicationDidFinishLaunching();
        while (!menuRuns(engine)) engine.frame();
        engine.frame();
        engine.drawFrame();
    });
}
BENCHMARK(StartToMenuFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same 62 pictures asked of the engine's decoders as one batch, nothing else running: the
// floor that start -> menu cannot go below on these CPUs.
void DecodeOnThePool(benchmark::State& state) {
    const auto names = LoadingSence::preloadedPictures();
    againstSequential(state, [&](plat::Engine& engine) {
        engine.textures().addImagesAsync(names, [](plat::TexturePtr) {});
        engine.textures().waitIdle();
    });
}
BENCHMARK(DecodeOnThePool)->Unit(benchmark::kMillisecond)->UseRealTime();

void DecodeSequentially(benchmark::State& state) {
    if (!assetsPresent()) return state.SkipWithError("the built assets are missing");
    IMG_Init(IMG_INIT_PNG);
    auto names = LoadingSence::preloadedPictures();
    for (auto _ : state) {
        for (const auto& name : names) {
            SDL_Surface* s = IMG_Load(assetPath(name).c_str());
            benchmark::DoNotOptimize(s);
            if (s) SDL_FreeSurface(s);
        }
    }
}
BENCHMARK(DecodeSequentially)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
