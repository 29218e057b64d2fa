#pragma once

#include <memory>

#include "platform/core/widget.h"

namespace plat {

// A plain container: a content size, its own position, anchor and scale, and children placed in
// its coordinates. Hiding it hides (and makes untouchable) everything inside. An optional
// background colour fills its rectangle; clipping is the node's own option.
class Layout : public Widget {
  public:
    static std::shared_ptr<Layout> create(Size size = {});
    Layout();

    void setBackGroundColor(Color4B c) {
        background_ = c;
        hasBackground_ = true;
    }
    void draw(Renderer& r, const Affine& world, float opacity) override;

  private:
    Color4B background_{0, 0, 0, 0};
    bool hasBackground_ = false;
};

}  // namespace plat
