/*
 * Shows the stored play time and parent-gate choice in a slider and a radio group, and writes them
 * back only when the save button is released. Until then the widgets alone hold the edited values,
 * so leaving by any other way drops them. Slider movement passes through sliderEvent to the time
 * label. Both buttons share one handler that tells them apart by tag and ends in keyback, the
 * single way out to the menu.
 */
#include "menu/FangChenMiSetSence.h"

#include <cstdio>

#include "app/screens.h"
#include "app/settings_keys.h"
#include "app/sounds.h"
#include "platform/core/director.h"
#include "platform/core/fit.h"
#include "platform/core/label.h"
#include "platform/core/sprite.h"
#include "platform/widgets/button.h"
#include "platform/widgets/radio.h"
#include "platform/widgets/slider.h"

namespace {

// With these anchors an x position means an element's left or right edge, so texts of different
// lengths still line up.
constexpr plat::Vec2 kLeftMiddle{0, 0.5f}, kRightMiddle{1, 0.5f};
constexpr float kRadioY = 38;
constexpr float kRadioScale = 0.95f;

}  // namespace

std::shared_ptr<plat::Scene> FangChenMiSetSence::createScene() {
    return app::sceneWith<FangChenMiSetSence>();
}

void screens::toFangChenMiSet() {
    plat::director().replaceScene(FangChenMiSetSence::createScene(), plat::Transition::Fade);
}

std::shared_ptr<FangChenMiSetSence> FangChenMiSetSence::create() {
    return app::createLayer<FangChenMiSetSence>();
}

void FangChenMiSetSence::buildElements() {
    // Loaded before the slider and the label, because updateTimeSelectedLabel reads it when it
    // builds its text.
    minuteUnit_ = text("parentgate_fcm_time_fenzhong");
    addPicture("parentgate_fcm_bg.png", 50, 50, 1, -1);
    plat::fit::scale(*addPicture("parentgate_fcm_dialog_bg.png", 50, 47, 1), win_, 1.03f, 1.3f);
    addPicture("parentgate_fcm_dialog_title.png", 50, 76, 0.6f);
    addPicture("parentgate_fcm_time_tip.png", 8, 61, 0.6f)->setAnchorPoint(kLeftMiddle);
    addSlider();
    // The placeholder is replaced by the next call. That call needs both the slider and this
    // label, so it can't move above either of them.
    timeLabel_ = addLabel("(xxx)", 44, 90, 51, kRightMiddle);
    updateTimeSelectedLabel();
    addPicture("parentgate_fcm_parent_allow_tip.png", 8, 44, 0.6f)->setAnchorPoint(kLeftMiddle);
    addRadioButtons();
    addButton("parentgate_fcm_dialog_btn_cancel.png", 30, kCancelTag);
    addButton("parentgate_fcm_dialog_btn_save.png", 70, kSaveTag);
}

// A stored value outside 0..170 shows held to the range (the slider clamps it).
void FangChenMiSetSence::addSlider() {
    slider_ = add(plat::Slider::create());
    slider_->loadBarTexture("parentgate_slider_back.png");
    slider_->loadProgressBarTexture("parentgate_slider_pressBar.png");
    slider_->loadSlidBallTextures("parentgate_slidernode_normal.png",
                                  "parentgate_slidernode_press.png",
                                  "parentgate_slidernode_disable.png");
    slider_->setPosition(plat::fit::pos(win_, 50, 55));
    plat::fit::scale(*slider_, win_, 0.85f, 0.9f);
    // The maximum is set before the value, so that a stored 150 is held to the 0 to 170 range and
    // not to whatever range the slider started with.
    slider_->setMaxPercent(kMaxSlider);
    slider_->setPercent(setting::get(setting::kUserSelectedPercent));
    // Attached after the stored value has been set. At this point timeLabel_ is still null, and an
    // event now would make updateTimeSelectedLabel use it.
    slider_->addEventListener(
        [this](plat::Widget* sender, plat::SliderEventType type) { sliderEvent(sender, type); });
}

// Two options, each a radio button (right edge at its x) with its label just right of it; the
// stored option is selected, one out of range leaves the first.
void FangChenMiSetSence::addRadioButtons() {
    group_ = add(plat::RadioButtonGroup::create());
    const float buttonX[2] = {20, 50};
    const char* labelKeys[2] = {"parentgate_fcm_parent_allow_radio1",
                                "parentgate_fcm_parent_allow_radio2"};
    for (int i = 0; i < 2; ++i) {
        auto* radio = add(plat::RadioButton::create("parentgate_radio_btn_off.png",
                                                    "parentgate_radio_btn_on.png"));
        radio->setAnchorPoint(kRightMiddle);
        radio->setPosition(plat::fit::pos(win_, buttonX[i], kRadioY));
        plat::fit::uniformScale(*radio, win_, kRadioScale);
        // The order of adding gives each button its index, and that index, 0 or 1, is what save
        // stores. Swapping the buttons would change the meaning of settings already saved.
        group_->addRadioButton(radio);
        // Two percent right of the button's right edge: the labels start at 22 and 52.
        addLabel(text(labelKeys[i]), 56, buttonX[i] + 2, kRadioY, kLeftMiddle);
    }
    addLabel(text("parentgate_fcm_parent_allow_radio2_tip"), 44, 90, 33, kRightMiddle);
    // Done once both buttons are in the group, since an index can only select a button that has
    // been added.
    group_->setSelectedButton(setting::get(setting::kUserSelectedParentAllow));
}

// Both buttons share height 17 and scale 0.6; the tag is what onButtonClicked uses to tell save
// from cancel.
void FangChenMiSetSence::addButton(const std::string& file, float px, int tag) {
    auto* button = add(plat::Button::create(file));
    plat::fit::place(*button, win_, px, 17, 0.6f);
    button->setTag(tag);
    button->addTouchEventListener(
        [this](plat::Widget* sender, plat::TouchEventType type) { onButtonClicked(sender, type); });
}

plat::Label* FangChenMiSetSence::addLabel(const std::string& str, float fontSize, float px,
                                          float py, plat::Vec2 anchor) {
    auto* label = add(plat::Label::create(str, "Arial", fontSize));
    label->setAnchorPoint(anchor);
    // Text is created at the given font size and then placed at scale 0.5, so the sizes passed in
    // are larger than what appears.
    plat::fit::place(*label, win_, px, py, 0.5f);
    label->setTextColor(plat::Color3B::black());
    return label;
}

void FangChenMiSetSence::sliderEvent(plat::Widget* /*sender*/, plat::SliderEventType type) {
    if (type == plat::SliderEventType::PercentChanged) updateTimeSelectedLabel();
}

// "(60分钟) " for the slider at 50.
void FangChenMiSetSence::updateTimeSelectedLabel() {
    char shown[255];
    // The slider's 0 to 170 stands for 10 to 180 minutes. The 10 is added for display only; the
    // setting keeps the raw slider value, so a shown 60 is stored as 50.
    std::snprintf(shown, sizeof shown, "(%d%s) ", slider_->getPercent() + 10, minuteUnit_.c_str());
    timeLabel_->setString(shown);
}

void FangChenMiSetSence::onButtonClicked(plat::Widget* sender, plat::TouchEventType type) {
    // A touch reports several stages; acting on the end alone makes one press save and leave once.
    if (type != plat::TouchEventType::Ended) return;
    // Both values are read from the widgets before keyback replaces the scene that owns them.
    // Cancel skips this block and leaves the settings as they were.
    if (sender->tag() == kSaveTag) {
        setting::set(setting::kUserSelectedPercent, slider_->getPercent());
        setting::set(setting::kUserSelectedParentAllow, group_->getSelectedButtonIndex());
    }
    keyback();
}

void FangChenMiSetSence::keyback() {
    sound::click(sound::Click::Always);
    screens::toMenu(plat::Transition::Fade);
}
