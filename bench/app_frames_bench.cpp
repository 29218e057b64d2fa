// The app's own frames, headless: what a drawn menu frame costs against one blended copy of the
// window's pixels (counter vs_copy; goal at most 4 at both sizes), and how fast an idle story
// player runs in virtual time (counter virtual_s_per_s; goal at least 5 000 when only the frames
// looked at are drawn), with every frame drawn for comparison.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/AppDelegate.h"
#include "app/GameUtil.h"
#include "platform/core/director.h"
#include "platform/engine.h"
#include "platform/harness/driver.h"
#include "platform/render/renderer.h"
#include "platform/render/texture.h"

namespace {

namespace fs = std::filesystem;

std::unique_ptr<plat::Engine> startApp(plat::Size size, bool drawEveryFrame) {
    const fs::path data = fs::temp_directory_path() / "plimo-bench-app-frames";
    fs::remove_all(data);
    plat::EngineOptions o;
    o.windowSize = size;
    o.assetsDir = PLIMO_TEST_ASSETS;
    o.dataDir = data.string();
    o.drawEveryFrame = drawEveryFrame;
    std::string error;
    auto e = plat::Engine::create(o, error);
    if (!e) return nullptr;
    GameUtil::isSoundOpen = true;
    plat::Driver d(*e);
    d.set("isUserAgreeYszc", "bool", "true");
    AppDelegate().applicationDidFinishLaunching();
    d.wait(5);
    return e;
}

bool runs(plat::Engine& e, const std::string& screen) {
    plat::Scene* s = e.director().runningScene();
    return s && s->screenName() == screen;
}

// Seconds one blended copy of a window-sized picture takes, the median of many.
double blendedWindowCopy(plat::Engine& e) {
    SDL_Renderer* r = e.renderer().sdl();
    plat::Size size = e.director().winSize();
    int w = static_cast<int>(size.width), h = static_cast<int>(size.height);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, plat::kPixelFormat);
    // Every pixel blended: alpha runs from 0 to 255 across each row.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            static_cast<uint32_t*>(s->pixels)[y * (s->pitch / 4) + x] =
                SDL_MapRGBA(s->format, 200, 120, 40, static_cast<uint8_t>(x * 255 / (w - 1)));
    SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
    SDL_FreeSurface(s);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    std::vector<double> times;
    for (int i = 0; i < 31; ++i) {
        auto start = std::chrono::steady_clock::now();
        SDL_RenderCopy(r, t, nullptr, nullptr);
        SDL_RenderFlush(r);
        times.push_back(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    SDL_DestroyTexture(t);
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// The menu with its sun turning, its title waving and fireworks going off: one frame of logic
// and one drawn frame each iteration.
void MenuFrame(benchmark::State& state) {
    plat::Size size{static_cast<float>(state.range(0)), static_cast<float>(state.range(1))};
    auto e = startApp(size, false);
    if (!e || !runs(*e, "MenuSence")) return state.SkipWithError("the menu does not run");
    e->runFor(0.5);  // the sun a quarter of the way round
    double copy = blendedWindowCopy(*e), drawn = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        e->frame();
        e->drawFrame();
        SDL_RenderFlush(e->renderer().sdl());
        drawn += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["vs_copy"] = drawn / static_cast<double>(state.iterations()) / copy;
    state.counters["copy_ms"] = copy * 1e3;
}
BENCHMARK(MenuFrame)->Args({480, 800})->Args({720, 1280})->Unit(benchmark::kMillisecond);

// A story player left alone: 60 virtual seconds an iteration. Argument: whether every frame is
// drawn.
void IdlePlayer(benchmark::State& state) {
    auto e = startApp({480, 800}, state.range(0) != 0);
    if (!e) return state.SkipWithError("no headless engine");
    plat::Driver d(*e);
    d.tap(50, 23);  // start: the section list
    d.wait(1.5);
    d.tap(50, 45);  // the stratagem stories
    d.wait(1.5);
    d.tap(50, 45);  // a story
    d.wait(1.5);
    if (runs(*e, "MenuSence") || runs(*e, "LoadingSence"))
        return state.SkipWithError("no story player");
    const double seconds = 60;
    for (auto _ : state) e->runFor(seconds);
    state.counters["virtual_s_per_s"] = benchmark::Counter(
        seconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(IdlePlayer)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
