#pragma once

#include <string>

#include "platform/core/geometry.h"
#include "platform/render/texture.h"

namespace plat {

class Renderer;

// Draws a picture stretched to any rectangle while keeping its borders unscaled: the picture is cut
// into a 3 x 3 grid by cap insets (the centre cell, in texture pixels); corners keep their size,
// edges stretch along one axis and the centre along both. Without insets the borders are a third
// of each axis (whole pixels, the centre takes the rest). A target smaller than the two borders
// shrinks the borders evenly.
class NineSlice {
  public:
    NineSlice() = default;
    explicit NineSlice(TexturePtr tex, Rect capInsets = {})
        : tex_(std::move(tex)), caps_(capInsets) {}

    void setTexture(TexturePtr tex) {
        tex_ = std::move(tex);
        file_.clear();
    }
    // The picture of a file, through the texture cache. One of stated size that is not cached yet
    // is taken when first drawn or asked for, having the stated size till then; `ahead` starts
    // decoding it on the cache's workers now, else it is decoded only when needed (for what is
    // hidden). Others load at once.
    void setPicture(const std::string& file, bool ahead);
    // Starts decoding a picture still to be taken.
    void decodeAhead() const;
    const TexturePtr& texture() const {
        take();
        return tex_;
    }
    void setCapInsets(Rect caps) { caps_ = caps; }
    // The centre cell actually used (defaults applied, rounded to whole pixels, clamped to the
    // picture).
    Rect effectiveCaps() const;
    Size naturalSize() const;

    // Draws onto `dst` in node space; with `stretch` false the picture is drawn plainly scaled.
    void draw(Renderer& r, const Rect& dst, const Affine& world, Color4B tint,
              bool stretch = true) const;

  private:
    void take() const;
    // The picture (or the file still to be taken, and its stated size) is a cache of what the
    // file holds, taken the first time it is needed, also through a const slice.
    mutable TexturePtr tex_;
    mutable std::string file_;
    Size stated_;
    Rect caps_;
};

}  // namespace plat
