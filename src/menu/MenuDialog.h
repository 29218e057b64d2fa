#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "app/ElementSet.h"
#include "app/touch_targets.h"

// What the menu's dialogs share: their text and link colours, and the children's privacy policy
// on the static-content host, which two of them link to.
namespace dialog {
constexpr plat::Color3B kText = plat::Color3B::black();
constexpr plat::Color3B kLink{0, 0, 255};
constexpr char kChildrenPrivacyPage[] = "/html/yszc/etyszc_plimo.html";
}  // namespace dialog

// What each dialog of the menu is made of: its set of elements with the flag that tells whether
// it is shown, and the targets that the menu's touch dispatch offers a touch to while it is shown
// (none for dialogs whose buttons are widgets that take their own touches).
class MenuDialog {
  public:
    explicit MenuDialog(bool& shown) : elements_(shown) {}
    virtual ~MenuDialog() = default;
    MenuDialog(const MenuDialog&) = delete;
    MenuDialog& operator=(const MenuDialog&) = delete;

    bool isShown() const { return elements_.isShown(); }
    virtual void show() { elements_.show(); }
    virtual void hide() { elements_.hide(); }
    // The first visible target hit plays its click sound and acts.
    void touch(plat::Vec2 point) { app::touchFirstHit(targets_, point); }

  protected:
    // The dimmer over the whole window, and the dialog's panel at (px %, py %) of the window with
    // window-fit scale (kx, ky); both after `elements_.placeOn`.
    void addDimmer() { elements_.picture("yszc_blackbg.png", 50, 50, 1); }
    void addPanel(float px, float py, float kx, float ky) {
        elements_.picture("yszc_bg.png", px, py, kx, ky);
    }
    // Hides the dialog, then does `then`.
    std::function<void()> hidingThen(std::function<void()> then) {
        return [this, then = std::move(then)] {
            hide();
            then();
        };
    }

    app::ElementSet elements_;
    std::vector<app::TouchTarget> targets_;
};
