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

struct Waiter {
    TextureCache::Callback cb;
    std::weak_ptr<Node> owner;
    bool owned;
};

}  // namespace

// Decodes to the one pixel format of every texture, and finds whether the picture is opaque, both
// on the thread that decodes. Pictures with alpha decode to that format already; others (without
// alpha, paletted, grey) are converted.
TextureCache::Decoded TextureCache::decode(const std::string& path) {
    SDL_Surface* raw = IMG_Load(path.c_str());
    if (!raw) return {};
    Decoded d{raw};
    if (pixelFormatOf(*raw) != kPixelFormat) {
        d.surface = SDL_ConvertSurfaceFormat(raw, kPixelFormat, 0);
        SDL_FreeSurface(raw);
    }
    d.opaque = d.surface && isOpaque(*d.surface);
    return d;
}

// Worker threads decode files into `decoded`, where the UI thread takes them: when the answer
// posted to the UI queue runs, or earlier when a synchronous load asks for a picture on its way.
// The shared state outlives the cache so that a decode finishing after shutdown has somewhere
// harmless to land.
struct TextureCache::Impl {
    struct Shared {
        std::mutex m;
        std::condition_variable cv, idle, ready;
        struct Job {
            std::string key, path;
            uintmax_t cost;
        };
        // The costliest picture first: a burst of requests then ends soonest, since no big
        // picture is left to decode alone at the end.
        std::vector<Job> jobs;
        std::unordered_map<std::string, Decoded> decoded;  // not yet taken by the UI thread
        int decoding = 0;  // jobs taken whose answers are not posted yet
        int held = 0;      // batches being queued: the workers wait for their end
        bool stop = false;
        bool alive = true;
        ~Shared() {
            for (auto& [key, d] : decoded)
                if (d.surface) SDL_FreeSurface(d.surface);
        }
    };
    std::shared_ptr<Shared> shared = std::make_shared<Shared>();
    std::vector<std::thread> workers;
    // Pictures on their way, with whoever waits for their answer (no one, for a prefetch).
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
                sh->cv.wait(lk, [&] { return sh->stop || (!sh->jobs.empty() && sh->held == 0); });
                if (sh->stop) break;
                auto largest = std::max_element(sh->jobs.begin(), sh->jobs.end(),
                                                [](auto& a, auto& b) { return a.cost < b.cost; });
                job = std::move(*largest);
                sh->jobs.erase(largest);
                ++sh->decoding;
            }
            Decoded d = decode(job.path);
            {
                std::lock_guard lk(sh->m);
                sh->decoded[job.key] = d;
            }
            sh->ready.notify_all();
            postAnswer(cache, job.key);
            std::lock_guard lk(sh->m);
            if (--sh->decoding == 0 && sh->jobs.empty()) sh->idle.notify_all();
        }
        SDL_TLSCleanup();  // SDL's per-thread error text, set by failed decodes
    }

    void postAnswer(TextureCache* cache, const std::string& key) {
        ui.post([sh = shared, cache, key] {
            if (sh->alive) cache->finishAsync(key);
        });
    }

    void enqueue(const std::string& key, const std::string& path, uintmax_t cost) {
        {
            std::lock_guard lk(shared->m);
            shared->jobs.push_back({key, path, cost});
        }
        shared->cv.notify_one();
    }

    // The decoded picture of a pending key, at once: decoded here if no worker has taken it yet,
    // else waited for. An answer is posted either way, so that waiters hear in the usual order.
    Decoded takeNow(TextureCache* cache, const std::string& key) {
        std::unique_lock lk(shared->m);
        auto queued = std::find_if(shared->jobs.begin(), shared->jobs.end(),
                                   [&](const Shared::Job& j) { return j.key == key; });
        if (queued != shared->jobs.end()) {
            std::string path = std::move(queued->path);
            shared->jobs.erase(queued);
            if (shared->jobs.empty() && shared->decoding == 0) shared->idle.notify_all();
            lk.unlock();
            Decoded d = decode(path);
            postAnswer(cache, key);
            return d;
        }
        shared->ready.wait(lk, [&] { return shared->stop || shared->decoded.count(key); });
        return takeDecoded(lk, key);
    }

    Decoded takeDecoded(std::unique_lock<std::mutex>&, const std::string& key) {
        auto it = shared->decoded.find(key);
        if (it == shared->decoded.end()) return {};
        Decoded d = it->second;
        shared->decoded.erase(it);
        return d;
    }

    ~Impl() {
        {
            std::lock_guard lk(shared->m);
            shared->stop = true;
            shared->alive = false;
        }
        shared->cv.notify_all();
        shared->idle.notify_all();
        shared->ready.notify_all();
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
    if (impl_->pending.count(file)) return keep(file, impl_->takeNow(this, file));
    std::string path = files_.fullPathForFilename(file);
    if (path.empty()) return nullptr;
    return keep(file, decode(path));
}

TexturePtr TextureCache::keep(const std::string& file, Decoded d) {
    TexturePtr t = renderer_.takeTexture(d.surface, file, d.opaque);
    if (t) textures_[file] = t;
    return t;
}

void TextureCache::addImageAsync(const std::string& file, Callback cb, std::weak_ptr<Node> owner) {
    bool owned = !owner.expired();
    if (auto t = getTextureForKey(file)) {
        cb(t);
        return;
    }
    if (auto it = impl_->pending.find(file); it != impl_->pending.end()) {
        it->second.push_back({std::move(cb), std::move(owner), owned});
        return;
    }
    std::string path = files_.fullPathForFilename(file);
    if (path.empty()) {
        cb(nullptr);
        return;
    }
    impl_->pending[file].push_back({std::move(cb), std::move(owner), owned});
    impl_->enqueue(file, path, decodingCost(file, path));
}

// The workers are woken once the whole batch is queued, so that they start on its costliest
// pictures rather than on the first ones asked for.
void TextureCache::addImagesAsync(const std::vector<std::string>& files, const Callback& cb,
                                  const std::weak_ptr<Node>& owner) {
    {
        std::lock_guard lk(impl_->shared->m);
        ++impl_->shared->held;
    }
    for (const auto& file : files) addImageAsync(file, cb, owner);
    {
        std::lock_guard lk(impl_->shared->m);
        --impl_->shared->held;
    }
    impl_->shared->cv.notify_all();
}

void TextureCache::prefetch(const std::string& file) {
    if (getTextureForKey(file) || impl_->pending.count(file)) return;
    std::string path = files_.fullPathForFilename(file);
    if (path.empty()) return;
    impl_->pending[file];
    impl_->enqueue(file, path, decodingCost(file, path));
}

// Decoding time follows the number of pixels, which the stated size gives without reading the
// file; the file's size stands in for a picture of no stated size.
uintmax_t TextureCache::decodingCost(const std::string& file, const std::string& path) const {
    Size stated = statedSize(file);
    if (stated.width > 0) return static_cast<uintmax_t>(stated.width * stated.height);
    std::error_code ec;
    uintmax_t bytes = std::filesystem::file_size(path, ec);
    return ec ? 0 : bytes;
}

void TextureCache::finishAsync(const std::string& key) {
    Decoded d;
    {
        std::unique_lock lk(impl_->shared->m);
        d = impl_->takeDecoded(lk, key);
    }
    TexturePtr t = getTextureForKey(key);
    if (!t)
        t = keep(key, d);
    else if (d.surface)
        SDL_FreeSurface(d.surface);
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
