/*
 * Builds a scrolling row of cards and a back button for the scenes that derive from it. addRow()
 * has to run first, since it sets the list that addCard() fills and centreCard() scrolls.
 * Selections go to the derived scene's handler, while a touch ending on the back button calls
 * keyback().
 */
#include "browse/BrowseSence.h"

#include "platform/core/fit.h"
#include "platform/core/sprite.h"
#include "platform/widgets/button.h"
#include "platform/widgets/layout.h"

void BrowseSence::addBackButton() { back_ = addPicture("btn_fallback.png", 10, 7, 1); }

plat::ListView* BrowseSence::addRow(float height, float margin) {
    list_ = add(plat::ListView::create());
    list_->setDirection(plat::ScrollDirection::Horizontal);
    list_->setBounceEnabled(true);
    list_->setContentSize({480, height});
    list_->setItemsMargin(margin);
    list_->setAnchorPoint({0.5f, 0.5f});
    plat::fit::place(*list_, win_, 50, 45, 1);
    list_->setScrollBarPositionFromCorner({7, 7});
    list_->addEventListener([this](plat::Widget* sender, plat::ListViewEventType type) {
        selectedItemEvent(sender, type);
    });
    list_->addScrollViewEventListener([this](plat::Widget* sender, plat::ScrollEventType type) {
        selectedItemEventScrollView(sender, type);
    });
    return list_;
}

plat::Layout* BrowseSence::addCard(const std::string& normal, const std::string& pressed, float k) {
    auto button = plat::Button::create(normal, pressed, "");
    button->setScale9Enabled(true);
    button->setScale(k);
    plat::Size picture = button->contentSize();
    // The container takes the scaled size: a 200 x 300 picture at k 0.7 gives 140 x 210, with the
    // button's position at (70, 105).
    auto card = plat::Layout::create({picture.width * k, picture.height * k});
    button->setPosition(picture.width * k / 2, picture.height * k / 2);
    card->add(std::move(button));
    // Taken before the move, because the list then owns the card.
    plat::Layout* raw = card.get();
    list_->pushBackCustomItem(std::move(card));
    return raw;
}

void BrowseSence::centreCard(int number) {
    // Card 3 is index 2; the guard keeps 0 from wrapping to a huge unsigned index.
    if (number >= 1) list_->jumpToItem(static_cast<size_t>(number) - 1);
}

void BrowseSence::touchEnded(const plat::Touch& t) {
    if (hits(back_, t.location)) keyback();
}
