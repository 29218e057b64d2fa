// Frame cost of a full-window scene, and parallel against sequential picture decoding.
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <tuple>

#include "platform/actions/action.h"
#include "platform/core/director.h"
#include "platform/core/fit.h"
#include "platform/core/label.h"
#include "platform/core/sprite.h"
#include "platform/core/ui_queue.h"
#include "platform/engine.h"
#include "platform/render/texture_cache.h"

namespace {

namespace fs = std::filesystem;

// The same names are used to write the files and later to ask the engine for them, relative to its
// assets folder; 0 gives "p0.png".
std::string pictureName(int i) {
    return std::string(1, 'p').append(std::to_string(i)).append(".png");
}

// 62 full-window pictures with enough detail that decoding them costs what artwork costs.
const std::string& pictureDir() {
    // The folder is filled once per process, on the first call; later calls return the stored
    // path.
    static std::string dir = [] {
        fs::path d = fs::temp_directory_path() / "plimo-bench-pictures";
        fs::create_directories(d);
        std::mt19937 rng(7);
        for (int i = 0; i < 62; ++i) {
            fs::path p = d / pictureName(i);
            // Pictures left by an earlier run are kept, so a change to the size or pattern below
            // shows only after the folder is deleted.
            if (fs::exists(p)) continue;
            SDL_Surface* s =
                SDL_CreateRGBSurfaceWithFormat(0, 480, 800, 32, SDL_PIXELFORMAT_ARGB8888);
            auto* px = static_cast<uint32_t*>(s->pixels);
            // Red rises with x and green with y, while six random low bits of blue keep the PNG
            // from compressing to almost nothing. At x = 240, y = 400 both ramps give 127, so the
            // pixel is 0xFF7F7F00 plus 0 to 63.
            for (int y = 0; y < 800; ++y)
                for (int x = 0; x < 480; ++x)
                    px[y * 480 + x] = 0xFF000000u | ((x * 255 / 480) << 16) |
                                      ((y * 255 / 800) << 8) | (rng() & 0x3F);
            IMG_SavePNG(s, p.c_str());
            SDL_FreeSurface(s);
        }
        // Unlike the large pictures, these two are written again in each process.
        for (auto [name, w, h] :
             {std::tuple{"icon.png", 96, 96}, std::tuple{"button.png", 200, 80}}) {
            SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
            SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 240, 180, 60, 200));
            IMG_SavePNG(s, (d / name).c_str());
            SDL_FreeSurface(s);
        }
        // The closing slash lets callers append a file name directly.
        return d.string() + "/";
    }();
    return dir;
}

std::unique_ptr<plat::Engine> headless(plat::Size size, const std::string& assets) {
    plat::EngineOptions o;
    o.drawEveryFrame = true;  // the frames are what is measured
    o.windowSize = size;
    o.assetsDir = assets;
    o.dataDir = (fs::temp_directory_path() / "plimo-bench-data").string();
    std::string error;
    return plat::Engine::create(o, error);
}

// A screen like the menu: a full-window background, 29 pictures of button and icon size (three of
// them turning, the rest still) and 10 labels.
void FrameCost(benchmark::State& state) {
    plat::Size size{static_cast<float>(state.range(0)), static_cast<float>(state.range(1))};
    auto e = headless(size, pictureDir());
    auto scene = plat::Scene::create();
    auto layer = std::make_shared<plat::Layer>();
    auto* bg = layer->add(plat::Sprite::create(pictureName(0)), -1);
    plat::fit::place(*bg, size, 50, 50, 1);
    for (int i = 1; i < 30; ++i) {
        auto* s = layer->add(plat::Sprite::create(i % 2 ? "icon.png" : "button.png"));
        // Six columns at 10 to 90 and five rows at 10 to 82: i = 1 lands at (26, 10) and i = 29 at
        // (90, 82).
        plat::fit::place(*s, size, 10 + (i % 6) * 16, 10 + (i / 6) * 18, 1);
        // Holds for i = 10 and 20, both even, so the turning pictures are buttons.
        if (i % 10 == 0) s->runAction(plat::repeatForever(plat::rotateBy(2, 180)));
    }
    for (int i = 0; i < 10; ++i) {
        auto* l =
            layer->add(plat::Label::create("第" + std::to_string(i) + "计 瞒天过海", "Arial", 30,
                                           {300, 80}, plat::HAlign::Center, plat::VAlign::Center));
        plat::fit::place(*l, size, 50, 8 + i * 9, 1);
    }
    scene->addChild(layer);
    e->director().runWithScene(scene);
    // One frame outside the timed loop takes the work done only when the scene first runs.
    e->frame();
    for (auto _ : state) e->frame();
    state.SetLabel(std::to_string(state.range(0)) + "x" + std::to_string(state.range(1)));
}
BENCHMARK(FrameCost)->Args({480, 800})->Args({720, 1280})->Unit(benchmark::kMillisecond);

// The baseline for LoadAsync: the same 62 files decoded on this thread, with no engine. The folder
// is prepared before the loop, so writing the pictures is not timed.
void DecodeSequential(benchmark::State& state) {
    const std::string& dir = pictureDir();
    for (auto _ : state) {
        for (int i = 0; i < 62; ++i) {
            SDL_Surface* s = IMG_Load((dir + pictureName(i)).c_str());
            benchmark::DoNotOptimize(s);
            SDL_FreeSurface(s);
        }
    }
}
BENCHMARK(DecodeSequential)->Unit(benchmark::kMillisecond)->UseRealTime();

void LoadAsync(benchmark::State& state) {
    auto e = headless({480, 800}, pictureDir());
    for (auto _ : state) {
        // Without emptying the cache, iterations after the first could find the pictures already
        // decoded.
        e->textures().removeAllTextures();
        // The callbacks hold a reference to this local, so the iteration must not end before all
        // 62 have run. Draining the UI queue delivers them; one missing answer would keep the loop
        // spinning.
        int answered = 0;
        for (int i = 0; i < 62; ++i)
            e->textures().addImageAsync(pictureName(i), [&](plat::TexturePtr) { ++answered; });
        while (answered < 62) e->ui().drain();
    }
}
// Wall time is compared, because CPU time of the main thread would leave out work done on decoder
// threads.
BENCHMARK(LoadAsync)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
