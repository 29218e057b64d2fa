#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/geometry.h"
#include "platform/core/label.h"
#include "platform/core/node.h"

namespace plat {
class Button;
class Sprite;
}  // namespace plat

namespace app {

// A dialog as scenes build it: a fixed set of elements made hidden with the scene, on the scene's
// layer at the dialog's z-order, shown or hidden as a whole together with the flag that tells
// whether it is shown. The flag belongs to the owner, whose own checks read it.
class ElementSet {
  public:
    explicit ElementSet(bool& shown) : shown_(shown) {}
    ElementSet(const ElementSet&) = delete;
    ElementSet& operator=(const ElementSet&) = delete;

    // Where the elements made from now on go: the layer, its window size and their z-order.
    void placeOn(plat::Node& layer, plat::Size win, int z);

    // A picture at (px %, py %) of the window with window-fit scale (kx, ky), decoded when the
    // set is first shown.
    plat::Sprite* picture(const std::string& file, float px, float py, float kx, float ky);
    plat::Sprite* picture(const std::string& file, float px, float py, float k) {
        return picture(file, px, py, k, k);
    }
    // The text of a text-table key in "Arial" at (px %, py %), window-fit scale 0.5. A `box` (in
    // frame pixels) wraps the text, left aligned and by default top aligned.
    plat::Label* label(const std::string& key, float fontSize, float px, float py,
                       plat::Color3B colour, plat::Size box = {},
                       plat::VAlign v = plat::VAlign::Top);
    // A button of the picture, decoded when the set is first shown.
    plat::Button* button(const std::string& file);
    // Any other element, added to the layer and taken into the set.
    template <class T>
    T* add(std::shared_ptr<T> node) {
        T* raw = node.get();
        adopt(std::move(node));
        return raw;
    }

    void show();
    void hide();
    bool isShown() const { return shown_; }
    plat::Size win() const { return win_; }

  private:
    void adopt(std::shared_ptr<plat::Node> node);

    bool& shown_;
    plat::Node* layer_ = nullptr;
    plat::Size win_;
    int z_ = 0;
    std::vector<plat::Node*> elements_;
    std::vector<std::function<void()>> decodeAhead_;  // of the pictures, when first shown
};

}  // namespace app
