// Start of the app to the menu's first frame, against decoding the loading scene's 62 pictures
// one after another on one thread. The goal is a ratio of at most 0.5.
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/AppDelegate.h"
#include "app/GameUtil.h"
#include "app/LoadingSence.h"
#include "platform/core/director.h"
#include "platform/engine.h"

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

void StartToMenuFirstFrame(benchmark::State& state) {
    if (!assetsPresent()) return state.SkipWithError("the built assets are missing");
    const std::string dataDir = (fs::temp_directory_path() / "plimo-bench-loading").string();
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(dataDir);
        GameUtil::isSoundOpen = true;
        auto engine = headlessEngine(dataDir);
        state.ResumeTiming();
        AppDelegate().applicationDidFinishLaunching();
        while (!menuRuns(*engine)) engine->frame();
        engine->frame();
        state.PauseTiming();
        engine.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(StartToMenuFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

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
