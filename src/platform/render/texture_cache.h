#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/geometry.h"
#include "platform/render/texture.h"

struct SDL_Surface;

namespace plat {

class Files;
class Renderer;
class UiQueue;
class Node;

// Pictures by file name. Synchronous loads decode on the calling (UI) thread; asynchronous loads
// decode on a pool of worker threads and answer on the UI thread. Every asynchronous request is
// answered exactly once: at once, during the call, when the picture is cached already or its file
// does not exist; otherwise when decoding ends (with nullptr when the file is not a picture).
class TextureCache {
  public:
    using Callback = std::function<void(TexturePtr)>;

    TextureCache(Files& files, Renderer& renderer, UiQueue& ui);
    ~TextureCache();

    TexturePtr addImage(const std::string& file);
    // The callback is dropped if `owner` is given and has been released before the answer.
    void addImageAsync(const std::string& file, Callback cb, std::weak_ptr<Node> owner = {});
    // The same for several pictures, each answered on its own.
    void addImagesAsync(const std::vector<std::string>& files, const Callback& cb,
                        const std::weak_ptr<Node>& owner = {});
    // Starts decoding a picture on the workers, answering no one; a later `addImage` takes it
    // (waiting for it if it is being decoded, decoding it at once if no worker has begun).
    void prefetch(const std::string& file);
    TexturePtr getTextureForKey(const std::string& file) const;
    // Blocks until every picture asked for so far is decoded and its answer is on the UI queue.
    void waitIdle();
    void removeAllTextures();
    size_t size() const { return textures_.size(); }

    // Sizes pictures are known to have, from lines "NAME<TAB>WIDTHxHEIGHT"; a sprite whose picture
    // is missing keeps its stated size (and so its touch area) while drawing nothing. Returns the
    // number of sizes read; malformed lines are skipped.
    size_t loadStatedSizes(const std::string& text);
    Size statedSize(const std::string& file) const;

  private:
    friend struct Impl;
    struct Impl;
    struct Decoded {
        SDL_Surface* surface = nullptr;
        bool opaque = false;
    };
    static Decoded decode(const std::string& path);
    uintmax_t decodingCost(const std::string& file, const std::string& path) const;
    TexturePtr keep(const std::string& file, Decoded d);  // takes the surface
    void finishAsync(const std::string& key);
    Files& files_;
    Renderer& renderer_;
    std::unordered_map<std::string, TexturePtr> textures_;
    std::unordered_map<std::string, Size> statedSizes_;
    std::unique_ptr<Impl> impl_;
};

}  // namespace plat
