/*
 * Fills a row with one card per story of a shelf and hands the chosen story's id to that shelf's
 * player function. The shelf supplies names, sizes and destination, so the code here holds nothing
 * specific to one collection. Ids start at 1 while the list's indexes start at 0, and the two are
 * converted when a choice ends.
 */
#include "browse/StoryGateSence.h"

#include <cstdio>

#include "app/GameUtil.h"
#include "app/screens.h"
#include "app/settings_keys.h"
#include "app/sounds.h"
#include "platform/core/director.h"
#include "platform/core/label.h"
#include "platform/engine.h"
#include "platform/widgets/layout.h"

namespace {
constexpr char kStoryFont[] = "fonts/huawenyuanti.ttf";
}

// The shelf is kept by reference and not copied, so it has to live at least as long as the scene.
StoryGateSence::StoryGateSence(const StoryShelf& shelf, int itemId)
    : shelf_(shelf), itemId_(itemId) {}

void StoryGateSence::buildElements() {
    selectionEnabled = true;
    addPicture(shelf_.name + "_gatebg.png", 50, 50, 1, -1);
    addBackButton();
    addRow(450, 10);
    for (int id = 1; id <= shelf_.storyCount; ++id) addStoryCard(id);
    centreCard(itemId_);
}

void StoryGateSence::addStoryCard(int id) {
    plat::Layout* card = addCard(shelf_.name + "_gate_listbg.png",
                                 shelf_.name + "_gate_listbg_light.png", shelf_.cardScale);
    // Caption and title are children of the card, so they are placed by fractions of its own size
    // and not by percentages of the window.
    plat::Size size = card->contentSize();

    auto* number = card->add(plat::Label::create(caption(id), kStoryFont, shelf_.captionFontSize));
    number->setTextColor(plat::Color3B::black());
    number->setScale(0.5f);
    number->setPosition(size.width * 0.5f, size.height * 0.88f);

    // The title's text key joins shelf name and id: story 3 of game632 uses "game632_3_title".
    char key[255];
    std::snprintf(key, sizeof key, "%s_%d_title", shelf_.name.c_str(), id);
    // A box one character wide stacks the title top to bottom.
    auto* title = card->add(plat::Label::create(text(key), kStoryFont, 60, {10, 400},
                                                plat::HAlign::Center, plat::VAlign::Center));
    title->setTextColor(plat::Color3B::black());
    title->setScale(0.5f);
    title->setPosition(size.width * 0.5f, size.height * shelf_.titleY / 100);
}

// With words, id 7 gives the "_di" text, then 7, then the "_ji" text; without them, just "7".
std::string StoryGateSence::caption(int id) const {
    if (!shelf_.captionWithWords) return int2str(id);
    return text(shelf_.name + "_di") + int2str(id) + text(shelf_.name + "_ji");
}

void StoryGateSence::selectedItemEvent(plat::Widget* /*sender*/, plat::ListViewEventType type) {
    long index = list_->getCurSelectedIndex();
    if (type != plat::ListViewEventType::SelectedItemEnd || !selectionEnabled || index < 0) return;
    // Closed before the player is opened, so further list events during the scene change stop at
    // the check above.
    selectionEnabled = false;
    sound::click(sound::Click::IfSoundOn);
    int id = static_cast<int>(index) + 1;
    shelf_.openPlayer(id);
}

void StoryGateSence::keyback() {
    sound::click(sound::Click::IfSoundOn);
    screens::toGate(setting::get(setting::kSavedItemNo), true, plat::Transition::FlipX);
}
