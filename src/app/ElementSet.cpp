/*
 * Builds a dialog's elements hidden and switches them together. Nodes go to the layer through
 * adopt(), while the set keeps raw pointers, so they must stay alive as long as the set uses them.
 * Picture decoding is queued until the first show().
 */
#include "app/ElementSet.h"

#include "platform/core/fit.h"
#include "platform/core/label.h"
#include "platform/core/sprite.h"
#include "platform/engine.h"
#include "platform/storage/text_table.h"
#include "platform/widgets/button.h"

namespace app {

// Call this before making elements: adopt() dereferences layer_, and positions are worked out from
// win_ at creation.
void ElementSet::placeOn(plat::Node& layer, plat::Size win, int z) {
    layer_ = &layer;
    win_ = win;
    z_ = z;
}

plat::Sprite* ElementSet::picture(const std::string& file, float px, float py, float kx, float ky) {
    auto* s = add(plat::Sprite::createDeferred(file));
    decodeAhead_.push_back([s] { s->decodeAhead(); });
    s->setPosition(plat::fit::pos(win_, px, py));
    plat::fit::scale(*s, win_, kx, ky);
    return s;
}

plat::Button* ElementSet::button(const std::string& file) {
    auto* b = add(plat::Button::createDeferred(file));
    decodeAhead_.push_back([b] { b->decodeAhead(); });
    return b;
}

plat::Label* ElementSet::label(const std::string& key, float fontSize, float px, float py,
                               plat::Color3B colour, plat::Size box, plat::VAlign v) {
    auto* l = add(
        plat::Label::create(plat::texts().get(key), "Arial", fontSize, box, plat::HAlign::Left, v));
    plat::fit::place(*l, win_, px, py, 0.5f);
    l->setTextColor(colour);
    return l;
}

void ElementSet::adopt(std::shared_ptr<plat::Node> node) {
    // An element added while the set is shown stays hidden until the next show().
    node->setVisible(false);
    elements_.push_back(node.get());
    layer_->addChild(std::move(node), z_);
}

// The pictures decode side by side on the texture cache's workers and are taken by the frame that
// first draws them.
void ElementSet::show() {
    for (auto& decode : decodeAhead_) decode();
    // Each decode is requested once; later calls of show() find the list empty and only switch
    // visibility.
    decodeAhead_.clear();
    for (auto* e : elements_) e->setVisible(true);
    shown_ = true;
}

void ElementSet::hide() {
    for (auto* e : elements_) e->setVisible(false);
    shown_ = false;
}

}  // namespace app
