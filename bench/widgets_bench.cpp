// Lists of 1 000 and 300 000 items: building, scrolling and drawing should cost about the same,
// since the factory form only builds what is in view. Heap use is reported as a counter.
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <filesystem>

#include "platform/core/director.h"
#include "platform/core/label.h"
#include "platform/engine.h"
#include "platform/widgets/widgets.h"

namespace {

namespace fs = std::filesystem;

const std::string& cardPicture() {
    static std::string path = [] {
        fs::path d = fs::temp_directory_path() / "plimo-bench-widgets";
        fs::create_directories(d);
        std::string p = (d / "card.png").string();
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 440, 60, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 230, 200, 150, 255));
        IMG_SavePNG(s, p.c_str());
        SDL_FreeSurface(s);
        return p;
    }();
    return path;
}

std::unique_ptr<plat::Engine> headlessEngine() {
    plat::EngineOptions o;
    o.drawEveryFrame = true;  // the frames are what is measured
    o.dataDir = (fs::temp_directory_path() / "plimo-bench-widgets" / "data").string();
    std::string error;
    return plat::Engine::create(o, error);
}

std::shared_ptr<plat::Widget> makeItem(size_t index) {
    auto item = plat::Layout::create({440, 60});
    auto* b = item->add(plat::Button::create(cardPicture()));
    b->setPosition(220, 30);
    auto* l = item->add(plat::Label::create("Item " + std::to_string(index), "Arial", 24));
    l->setColor(plat::Color3B::black());
    l->setPosition(220, 30);
    return item;
}

// A running scene with one empty layer to hold the list.
struct Screen {
    std::unique_ptr<plat::Engine> engine = headlessEngine();
    std::shared_ptr<plat::Layer> layer = std::make_shared<plat::Layer>();
    Screen() {
        auto scene = plat::Scene::create();
        scene->addChild(layer);
        engine->director().runWithScene(scene);
        engine->frame();
    }
    plat::ListView* addList(size_t count) {
        auto* list = layer->add(plat::ListView::create());
        list->setContentSize({460, 700});
        list->setPosition(10, 50);
        list->setItemsMargin(4);
        list->setItemFactory(count, {440, 60}, makeItem);
        return list;
    }
};

size_t heapInUse() { return mallinfo2().uordblks; }

// Builds the list and draws it once. heap_KiB: what the built list holds, measured before drawing
// (drawing also frees scratch memory of earlier frames).
void ListBuild(benchmark::State& state) {
    Screen screen;
    auto count = static_cast<size_t>(state.range(0));
    screen.addList(count)->removeFromParent();  // warm-up: fonts and pictures are cached
    long long heap = 0;
    for (auto _ : state) {
        long long before = heapInUse();
        auto* list = screen.addList(count);
        heap = heapInUse() - before;
        screen.engine->frame();
        list->removeFromParent();
    }
    state.counters["heap_KiB"] = static_cast<double>(heap) / 1024;
}
BENCHMARK(ListBuild)->Arg(1000)->Arg(300000)->Unit(benchmark::kMicrosecond);

// Jumps to 50 places spread over the whole list, drawing each.
void ListScroll(benchmark::State& state) {
    Screen screen;
    auto count = static_cast<size_t>(state.range(0));
    auto* list = screen.addList(count);
    size_t step = 0;
    for (auto _ : state) {
        list->jumpToItem((step++ * 7919) % 50 * (count / 50));
        screen.engine->frame();
    }
}
BENCHMARK(ListScroll)->Arg(1000)->Arg(300000)->Unit(benchmark::kMicrosecond);

void ListDraw(benchmark::State& state) {
    Screen screen;
    auto* list = screen.addList(static_cast<size_t>(state.range(0)));
    list->jumpToItem(static_cast<size_t>(state.range(0)) / 2);
    for (auto _ : state) screen.engine->frame();
}
BENCHMARK(ListDraw)->Arg(1000)->Arg(300000)->Unit(benchmark::kMicrosecond);

// For comparison: 1 000 ready-made items appended one by one.
void ListBuildAppended(benchmark::State& state) {
    Screen screen;
    long long heap = 0;
    for (auto _ : state) {
        long long before = heapInUse();
        auto* list = screen.layer->add(plat::ListView::create());
        list->setContentSize({460, 700});
        for (size_t i = 0; i < static_cast<size_t>(state.range(0)); ++i)
            list->pushBackCustomItem(makeItem(i));
        heap = heapInUse() - before;
        screen.engine->frame();
        list->removeFromParent();
    }
    state.counters["heap_KiB"] = static_cast<double>(heap) / 1024;
}
BENCHMARK(ListBuildAppended)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
