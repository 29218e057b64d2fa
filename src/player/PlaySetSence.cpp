/*
 * Builds a screen of three radio choices and saves the index of the selected one as the
 * collection's play type. The setting is read once, while the elements are built; after that a
 * change lives in the radio group alone until OK writes it. OK and cancel both end in keyback,
 * which leaves through the collection's returnTo.
 */
#include "player/PlaySetSence.h"

#include "app/VoicePlayer.h"
#include "app/sounds.h"
#include "platform/core/director.h"
#include "platform/core/fit.h"
#include "platform/core/label.h"
#include "platform/core/sprite.h"
#include "platform/engine.h"
#include "platform/widgets/button.h"
#include "platform/widgets/radio.h"

namespace {

constexpr float kRadioScale = 0.95f;
constexpr int kChoices = 3;
// Heights in percent of the window. The index is shared with kChoiceKeys, the radio tags and the
// stored mode, so a new order would change the meaning of settings already saved.
constexpr float kChoiceY[kChoices] = {54, 44, 34};
constexpr const char* kChoiceKeys[kChoices] = {"_playset_once", "_playset_circle_one",
                                               "_playset_circle_all"};

}  // namespace

// Keeps a reference, not a copy: the collection must outlive the scene.
PlaySetSence::PlaySetSence(const PlaySetCollection& collection) : c_(collection) {}

void PlaySetSence::buildElements() {
    const int storedMode = setting::get(c_.playType);
    addPicture(c_.name + "_playset_bg.png", 50, 50, 1, -1);
    addPicture(c_.name + "_playset_title.png", 50, 70, 0.5f);
    addButton("_playset_btn_cancel.png", 27, kCancelTag);
    addButton("_playset_btn_ok.png", 73, kOkTag);
    addChoices(storedMode);
}

void PlaySetSence::addButton(const std::string& suffix, float px, int tag) {
    auto* button = add(plat::Button::create(c_.name + suffix));
    plat::fit::place(*button, win_, px, 10, 0.75f);
    button->setTag(tag);
    button->addTouchEventListener(
        [this](plat::Widget* sender, plat::TouchEventType type) { onButtonClicked(sender, type); });
}

// The radio group and its three buttons (right edge at 28 %), each with its label (from 31 %).
// The stored mode is selected; one out of range selects "play once", as it plays.
void PlaySetSence::addChoices(int storedMode) {
    group_ = add(plat::RadioButtonGroup::create());
    plat::RadioButton* radios[kChoices];
    for (int i = 0; i < kChoices; ++i) {
        auto* radio = radios[i] = add(plat::RadioButton::create(c_.name + "_playset_radio_off.png",
                                                                c_.name + "_playset_radio_on.png"));
        // The radio is anchored at its right edge and the label at its left, so the gap from 28 to
        // 31 % stays the same whatever the picture or text width.
        radio->setAnchorPoint({1, 0.5f});
        radio->setPosition(plat::fit::pos(win_, 28, kChoiceY[i]));
        plat::fit::uniformScale(*radio, win_, kRadioScale);
        radio->setTag(i);

        auto* label = add(plat::Label::create(text(c_.name + kChoiceKeys[i]), "Arial", 60));
        label->setTextColor(plat::Color3B::black());
        label->setAnchorPoint({0, 0.5f});
        plat::fit::place(*label, win_, 31, kChoiceY[i], 0.5f);
    }
    // Added in index order, because the group's index is what gets saved.
    for (auto* radio : radios) group_->addRadioButton(radio);
    group_->setSelectedButton(storedMode >= 0 && storedMode < kChoices ? storedMode : kPlayOnce);
}

void PlaySetSence::onButtonClicked(plat::Widget* sender, plat::TouchEventType type) {
    if (type != plat::TouchEventType::Ended) return;
    if (sender->tag() == kOkTag) {
        // Written before keyback, since the player opened there reads the play type while it is
        // being built.
        setting::set(c_.playType, group_->getSelectedButtonIndex());
        keyback();
    } else if (sender->tag() == kCancelTag) {
        keyback();
    }
}

// The return to the player, which starts the same item afresh with the stored mode.
void PlaySetSence::keyback() {
    sound::click(sound::Click::Always);
    c_.returnTo(*c_.id);
}
