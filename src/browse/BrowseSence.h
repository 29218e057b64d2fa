#pragma once

#include <memory>
#include <string>

#include "app/BaseSence.h"
#include "platform/widgets/list_view.h"

namespace plat {
class Layout;
}  // namespace plat

// What the section list and the story lists share: the back button at the bottom left, which
// acts when a touch ends on it wherever it began, and a horizontally scrolling row of cards.
class BrowseSence : public BaseSence {
  public:
    // The row's selection handler: acts when the touch that selected a card is released.
    virtual void selectedItemEvent(plat::Widget* sender, plat::ListViewEventType type) = 0;
    // The row's scroll handler: scrolling alone does nothing.
    void selectedItemEventScrollView(plat::Widget* /*sender*/, plat::ScrollEventType /*type*/) {}

  protected:
    void addBackButton();
    // A horizontal, bouncing row of `height` in the artwork frame, centred at (50 %, 45 %).
    plat::ListView* addRow(float height, float margin);
    // Appends a card: a nine-slice button of plain scale k, centred in a container of its
    // picture's size times k. Returns the container, in which captions are placed.
    plat::Layout* addCard(const std::string& normal, const std::string& pressed, float k);
    // Scrolls the row at once so that card `number` (1-based, as stored) is centred; a number out
    // of range leaves the row at its start.
    void centreCard(int number);

    void touchEnded(const plat::Touch& t) override;

    plat::Sprite* back_ = nullptr;
    plat::ListView* list_ = nullptr;
};
