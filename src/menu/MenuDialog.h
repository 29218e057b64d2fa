#pragma once

#include <vector>

#include "app/ElementSet.h"
#include "app/touch_targets.h"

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
    app::ElementSet elements_;
    std::vector<app::TouchTarget> targets_;
};
