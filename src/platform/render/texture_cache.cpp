#include "platform/render/texture_cache.h"

#include <SDL.h>
#include <SDL_image.h>
#include <cstdio>
#include <sstream>

#include <algorithm>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/core/cpus.h"
#include "platform/core/node.h"
#include "platform/core/ui_queue.h"
#include "platform/render/renderer.h"
#include "platform/storage/files.h"

namespace plat {

namespace {

// Decodes to a 32-bit surface so every texture has the same pixel format.
SDL_Surface* decode(const std::string& path) {
    SDL_Surface* raw = IMG_Load(path.c_str());
    if (!raw) return nullptr;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(raw);
    return s;
}

struct Waiter {
    TextureCache::Callback cb;
    std::weak_ptr<Node> owner;
    bool owned;
};

}  // namespace

// Worker threads decode files; answers go back through the UI queue. The shared state outlives
// the cache so that a decode finishing after shutdown has somewhere harmless to land.
struct TextureCache::Impl {
    struct Shared {
        std::mutex m;
        std::condition_variable cv, idle;
        struct Job {
            std::string key, path;
            uintmax_t bytes;
        };
        // The largest file first: a burst of requests then ends soonest, since no big picture
        // is left to decode alone at the end.
        std::vector<Job> jobs;
        int decoding = 0;  // jobs taken whose answers are not posted yet
        bool stop = false;
        bool alive = true;
    };
    std::shared_ptr<Shared> shared = std::make_shared<Shared>();
    std::vector<std::thread> workers;
    std::unordered_map<std::string, std::vector<Waiter>> pending;
    UiQueue& ui;

    explicit Impl(UiQueue& q) : ui(q) {}

    // One decoder for each CPU the process may use, at most 16: while pictures load the UI thread
    // waits for them (headless) or sleeps between frames (in a window).
    void startWorkers(TextureCache* cache) {
        unsigned n = std::min(usableCpus(), 16u);
        for (unsigned i = 0; i < n; ++i)
            workers.emplace_back([sh = shared, cache, this] { work(sh, cache); });
    }

    void work(std::shared_ptr<Shared> sh, TextureCache* cache) {
        for (;;) {
            Shared::Job job;
            {
                std::unique_lock lk(sh->m);
                sh->cv.wait(lk, [&] { return sh->stop || !sh->jobs.empty(); });
                if (sh->stop) break;
                auto largest = std::max_element(sh->jobs.begin(), sh->jobs.end(),
                                                [](auto& a, auto& b) { return a.bytes < b.bytes; });
                job = std::move(*largest);
                sh->jobs.erase(largest);
                ++sh->decoding;
            }
            // Owned by the posted work, so a surface is freed even if the queue is dropped unrun.
            std::shared_ptr<SDL_Surface*> s(new SDL_Surface*(decode(job.path)),
                                            [](SDL_Surface** p) {
                                                if (*p) SDL_FreeSurface(*p);
                                                delete p;
                                            });
            ui.post([sh, cache, key = job.key, s] {
                if (sh->alive) cache->finishAsync(key, std::exchange(*s, nullptr));
            });
            std::lock_guard lk(sh->m);
            if (--sh->decoding == 0 && sh->jobs.empty()) sh->idle.notify_all();
        }
        SDL_TLSCleanup();  // SDL's per-thread error text, set by failed decodes
    }

    ~Impl() {
        {
            std::lock_guard lk(shared->m);
            shared->stop = true;
            shared->alive = false;
        }
        shared->cv.notify_all();
        shared->idle.notify_all();
        for (auto& t : workers) t.join();
    }
};

TextureCache::TextureCache(Files& files, Renderer& renderer, UiQueue& ui)
    : files_(files), renderer_(renderer), impl_(std::make_unique<Impl>(ui)) {
    impl_->startWorkers(this);
}

TextureCache::~TextureCache() = default;

TexturePtr TextureCache::addImage(const std::string& file) {
    if (auto t = getTextureForKey(file)) return t;
    std::string path = files_.fullPathForFilename(file);
    if (path.empty()) return nullptr;
    TexturePtr t = renderer_.takeTexture(decode(path), file);
    if (t) textures_[file] = t;
    return t;
}

void TextureCache::addImageAsync(const std::string& file, Callback cb, std::weak_ptr<Node> owner) {
    bool owned = !owner.expired();
    if (auto t = getTextureForKey(file)) {
        cb(t);
        return;
    }
    std::string path = files_.fullPathForFilename(file);
    if (path.empty()) {
        cb(nullptr);
        return;
    }
    auto& waiters = impl_->pending[file];
    waiters.push_back({std::move(cb), std::move(owner), owned});
    if (waiters.size() > 1) return;  // already being decoded
    {
        std::lock_guard lk(impl_->shared->m);
        std::error_code ec;
        uintmax_t bytes = std::filesystem::file_size(path, ec);
        impl_->shared->jobs.push_back({file, path, ec ? 0 : bytes});
    }
    impl_->shared->cv.notify_one();
}

void TextureCache::finishAsync(const std::string& key, SDL_Surface* surface) {
    TexturePtr t = getTextureForKey(key);
    if (!t && surface) {
        t = renderer_.takeTexture(surface, key);
        if (t) textures_[key] = t;
    } else if (surface) {
        SDL_FreeSurface(surface);
    }
    auto it = impl_->pending.find(key);
    if (it == impl_->pending.end()) return;
    auto waiters = std::move(it->second);
    impl_->pending.erase(it);
    for (auto& w : waiters)
        if (!w.owned || !w.owner.expired()) w.cb(t);
}

TexturePtr TextureCache::getTextureForKey(const std::string& file) const {
    auto it = textures_.find(file);
    return it == textures_.end() ? nullptr : it->second;
}

void TextureCache::waitIdle() {
    Impl::Shared& sh = *impl_->shared;
    std::unique_lock lk(sh.m);
    sh.idle.wait(lk, [&] { return sh.stop || (sh.jobs.empty() && sh.decoding == 0); });
}

void TextureCache::removeAllTextures() { textures_.clear(); }

size_t TextureCache::loadStatedSizes(const std::string& text) {
    std::istringstream lines(text);
    std::string line;
    size_t read = 0;
    while (std::getline(lines, line)) {
        auto tab = line.find('\t');
        int w = 0, h = 0;
        if (tab == std::string::npos || std::sscanf(line.c_str() + tab + 1, "%dx%d", &w, &h) != 2 ||
            w <= 0 || h <= 0 || w > 16384 || h > 16384)
            continue;
        statedSizes_[line.substr(0, tab)] = {static_cast<float>(w), static_cast<float>(h)};
        ++read;
    }
    return read;
}

Size TextureCache::statedSize(const std::string& file) const {
    auto it = statedSizes_.find(file);
    return it == statedSizes_.end() ? Size() : it->second;
}

}  // namespace plat
