// Start of the app to the menu's first frame, against decoding the loading scene's 62 pictures
// one after another on one thread: the counter vs_sequential is their ratio, measured in the same
// run. Goals: at most 0.7 on 2 CPUs, 0.4 on 4, 0.25 on 15 (run under taskset -c).
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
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

void StartToMenuFirstFrame(benchmark::State& state) {
    if (!assetsPresent()) return state.SkipWithError("the built assets are missing");
    const std::string dataDir = (fs::temp_directory_path() / "plimo-bench-loading").string();
    double sequential = sequentialDecodeSeconds(), started = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(dataDir);
        GameUtil::isSoundOpen = true;
        auto engine = headlessEngine(dataDir);
        state.ResumeTiming();
        auto start = std::chrono::steady_clock::now();
        AppDelegate().applicationDidFinishLaunching();
        while (!menuRuns(*engine)) engine->frame();
        engine->frame();
        engine->drawFrame();
        started += seconds(start);
        state.PauseTiming();
        engine.reset();
        state.ResumeTiming();
    }
    state.counters["vs_sequential"] =
        started / static_cast<double>(state.iterations()) / sequential;
}
BENCHMARK(StartToMenuFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same 62 pictures asked of the engine's decoders as one batch, nothing else running: the
// floor that start -> menu cannot go below on these CPUs (counter vs_sequential again).
void DecodeOnThePool(benchmark::State& state) {
    if (!assetsPresent()) return state.SkipWithError("the built assets are missing");
    const std::string dataDir = (fs::temp_directory_path() / "plimo-bench-pool").string();
    double sequential = sequentialDecodeSeconds(), decoded = 0;
    auto names = LoadingSence::preloadedPictures();
    for (auto _ : state) {
        state.PauseTiming();
        auto engine = headlessEngine(dataDir);
        state.ResumeTiming();
        auto start = std::chrono::steady_clock::now();
        engine->textures().addImagesAsync(names, [](plat::TexturePtr) {});
        engine->textures().waitIdle();
        decoded += seconds(start);
        state.PauseTiming();
        engine.reset();
        state.ResumeTiming();
    }
    state.counters["vs_sequential"] =
        decoded / static_cast<double>(state.iterations()) / sequential;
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
