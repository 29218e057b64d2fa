/*
 * Creates a container of a given size and fills its rectangle once a background colour is set.
 */
#include "platform/widgets/layout.h"

#include "platform/render/renderer.h"

namespace plat {

std::shared_ptr<Layout> Layout::create(Size size) {
    auto l = std::make_shared<Layout>();
    l->setContentSize(size);
    return l;
}

Layout::Layout() { setAnchorPoint({0, 0}); }

void Layout::draw(Renderer& r, const Affine& world, float opacity) {
    if (!hasBackground_) return;
    Color4B c = background_;
    // The colour's own alpha is scaled: 200 at opacity 0.5 gives 100.
    c.a = static_cast<uint8_t>(c.a * opacity);
    r.fillRect({0, 0, contentSize().width, contentSize().height}, world, c);
}

}  // namespace plat
