#pragma once

#include <string>

#include "platform/core/geometry.h"
#include "platform/render/picture.h"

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
        : picture_(std::move(tex)), caps_(capInsets) {}

    void setTexture(TexturePtr tex) { picture_.set(std::move(tex)); }
    // The picture of a file, decoded ahead or when needed (see Picture); a waiting one is taken
    // when first drawn or asked for.
    void setPicture(const std::string& file, Picture::When when) { picture_.set(file, when); }
    void decodeAhead() const { picture_.decodeAhead(); }
    const TexturePtr& texture() const { return picture_.take(); }
    void setCapInsets(Rect caps) { caps_ = caps; }
    // The centre cell actually used (defaults applied, rounded to whole pixels, clamped to the
    // picture).
    Rect effectiveCaps() const;
    Size naturalSize() const;

    // Draws onto `dst` in node space; with `stretch` false the picture is drawn plainly scaled.
    void draw(Renderer& r, const Rect& dst, const Affine& world, Color4B tint,
              bool stretch = true) const;

  private:
    // Taken the first time it is needed, also through a const slice.
    mutable Picture picture_;
    Rect caps_;
};

}  // namespace plat
