#pragma once

#include <string>

#include "platform/core/geometry.h"
#include "platform/render/texture.h"

namespace plat {

// The picture of a file as the texture cache gives it, for sprites and buttons. A picture of stated
// size that is not cached yet may wait to be taken, having its stated size till then; a missing
// picture keeps its stated size, so that what shows it keeps its touch area.
class Picture {
  public:
    enum class When {
        Now,         // decoded at once
        Ahead,       // decoded on the cache's workers from now on, taken when needed
        WhenNeeded,  // decoded only when taken: for what is hidden
        CacheOnly,   // only if cached already
    };

    Picture() = default;
    explicit Picture(TexturePtr tex) : tex_(std::move(tex)) {}

    void set(TexturePtr tex);
    // Without a stated size Ahead and WhenNeeded load at once, as the size is needed now.
    void set(const std::string& file, When when);
    // Starts decoding a waiting picture on the workers.
    void decodeAhead();
    // The picture, taken now if it waits (the cache waits for its decoding if need be).
    const TexturePtr& take();

    bool waiting() const { return !file_.empty(); }
    bool decodingAhead() const { return waiting() && ahead_; }
    // What it has, without taking a waiting picture.
    const TexturePtr& texture() const { return tex_; }
    // The texture's size, else the stated one (waiting or missing), else 0.
    Size size() const;

  private:
    TexturePtr tex_;
    std::string file_;  // the picture still to be taken, if any
    Size stated_;
    bool ahead_ = false;
};

}  // namespace plat
