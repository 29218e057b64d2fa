/*
 * Builds a hidden quiz panel once, then reuses it for each opening: three digits are drawn and
 * shown as words, and button taps fill three answer slots from left to right. Labels and buttons
 * carry their digit in the node tag, so checking compares tags and not text. The third answer
 * triggers the comparison and a blinking result picture, and the end of that blink either clears
 * the answers or hides the panel and calls the owner's `passed` with the stored purpose.
 * `initParentGateDialog` must run before the quiz is opened.
 */
#include "menu/ParentGate.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/sounds.h"
#include "platform/actions/action.h"
#include "platform/core/fit.h"
#include "platform/core/label.h"
#include "platform/core/sprite.h"
#include "platform/engine.h"
#include "platform/storage/text_table.h"
#include "platform/widgets/button.h"
#include "platform/widgets/layout.h"

namespace {

constexpr int kPanelZ = 6;
// Percentages of the panel. Questions and answers share these columns, so each answer stands in
// line with the word it must match.
constexpr float kNumberX[3] = {33, 50, 67};
constexpr float kQuestionY = 64, kAnswerY = 55.6f;
constexpr float kDigitX[5] = {16, 33, 50, 67, 84};
// Three blinks in 1.2 s give 0.4 s each; the answers stay filled for that time, which holds off
// further input.
constexpr float kResultBlinkSeconds = 1.2f;
constexpr int kResultBlinks = 3;
constexpr int kRight = 1, kWrong = 0;

// A point of the panel at (px %, py %) of its 480 x 800 frame.
plat::Vec2 onPanel(float px, float py) {
    return {plat::fit::kFrame.width / 100 * px, plat::fit::kFrame.height / 100 * py};
}

}  // namespace

void ParentGate::initParentGateDialog(plat::Node& menu, plat::Size win, Choices choices) {
    choices_ = std::move(choices);
    panel_ = menu.add(plat::Layout::create(plat::fit::kFrame), kPanelZ);
    panel_->setAnchorPoint({0.5f, 0.5f});
    panel_->setPosition(plat::fit::pos(win, 50, 50));
    plat::fit::scale(*panel_, win, 1);
    panel_->setVisible(false);

    // The panel's large pictures are decoded when it is first drawn, not with the menu.
    auto* backdrop = panel_->add(plat::Sprite::createDeferred("resultbg.png"));
    backdrop->setPosition(onPanel(50, 50));
    auto* card = panel_->add(plat::Sprite::createDeferred("parentgate_dialog_bg.png"));
    card->setPosition(onPanel(50, 50));
    card->setScale(0.75f, 0.7f);
    addButton("parentgate_dialog_btn_close.png", 91, 82, 0.75f, kCloseTag);
    title_ = panel_->add(plat::Label::create(plat::texts().get("parentgate_title"), "Arial", 54));
    title_->setPosition(onPanel(48.5f, 78.5f));
    title_->setScale(0.5f);
    title_->setTextColor(plat::Color3B::white());
    for (int i = 0; i < 3; ++i) questions_[i] = addNumberLabel(kNumberX[i], kQuestionY);
    for (int i = 0; i < 3; ++i) answers_[i] = addNumberLabel(kNumberX[i], kAnswerY);
    addDigitButtons();
}

plat::Label* ParentGate::addNumberLabel(float xPercent, float yPercent) {
    auto* label = panel_->add(plat::Label::create("", "Arial", 70));
    label->setPosition(onPanel(xPercent, yPercent));
    label->setScale(0.5f);
    label->setTextColor(plat::Color3B::black());
    return label;
}

void ParentGate::addDigitButtons() {
    char name[255];
    for (int digit = 0; digit <= 9; ++digit) {
        // Digits 0 to 4 form the row at 40 %, 5 to 9 the one at 30 %: digit 7 gets column 7 % 5 =
        // 2, so it sits at (50, 30).
        std::snprintf(name, sizeof name, "%s%d%s", "parentgate_num", digit, ".png");
        addButton(name, kDigitX[digit % 5], digit < 5 ? 40 : 30, 0.65f, digit);
    }
}

plat::Button* ParentGate::addButton(const char* file, float xPercent, float yPercent, float k,
                                    int tag) {
    auto* button = panel_->add(plat::Button::createDeferred(file));
    button->setPosition(onPanel(xPercent, yPercent));
    button->setScale(k);
    button->setTag(tag);
    // The listener captures `this`, so the gate must stay at the same address and outlive its
    // buttons.
    button->addTouchEventListener([this](plat::Widget* sender, plat::TouchEventType type) {
        onParentGateButtonClicked(sender, type);
    });
    return button;
}

// Also false before the panel is built, when `panel_` is still null.
bool ParentGate::isVisible() const { return panel_ && panel_->isVisible(); }

void ParentGate::showParentGateDialog(int type) {
    parentGateType = type;
    panel_->setVisible(true);
    title_->setString(
        plat::texts().get(type == kForSettings ? "parentgate_title_1" : "parentgate_title_2"));
    int a = std::rand() % 10;
    int b = getNoRepeatRandonNum(a, 0, 9);
    // Only neighbours are kept apart: c differs from b but may equal a, so 4, 7, 4 is a possible
    // question.
    int c = getNoRepeatRandonNum(b, 0, 9);
    askQuestions(a, b, c);
    // Closing only hides the panel, so answers from an earlier opening would otherwise still fill
    // the slots.
    resetAnswerLabel();
}

void ParentGate::askQuestions(int a, int b, int c) {
    char key[255];
    const int digits[3] = {a, b, c};
    for (int i = 0; i < 3; ++i) {
        std::snprintf(key, sizeof key, "parentgate_cn_%d", digits[i]);
        questions_[i]->setString(plat::texts().get(key));
        questions_[i]->setTag(digits[i]);
    }
}

// The range must hold a value other than `except`, or the loop never ends; `to` must not be below
// `from`.
int ParentGate::getNoRepeatRandonNum(int except, int from, int to) {
    int n;
    do {
        n = from + std::rand() % (to - from + 1);
    } while (n == except);
    return n;
}

void ParentGate::onParentGateButtonClicked(plat::Widget* sender, plat::TouchEventType type) {
    // Acting on the end of the touch alone makes one tap count as one answer.
    if (type != plat::TouchEventType::Ended) return;
    sound::click(sound::Click::Always);
    // The close tag, 10, lies outside the digits 0 to 9, so one listener can serve both kinds of
    // button.
    if (sender->tag() == kCloseTag)
        panel_->setVisible(false);
    else
        addAnswerAndCheck(sender->tag());
}

// With three answers given (during the result's blink, say) a tap only plays the "full" sound.
void ParentGate::addAnswerAndCheck(int digit) {
    plat::Label* empty = nullptr;
    for (auto* answer : answers_)
        if (answer->tag() == kNoDigit) {
            empty = answer;
            break;
        }
    if (!empty) {
        sound::effect("ef_wrong2.mp3", sound::Click::Always);
        return;
    }
    empty->setTag(digit);
    empty->setString(std::to_string(digit));
    for (auto* answer : answers_)
        if (answer->tag() == kNoDigit) return;

    bool right = true;
    // Order counts: for 4, 7, 4 the answer 4, 4, 7 is wrong although the digits are the same.
    for (int i = 0; i < 3; ++i) right = right && answers_[i]->tag() == questions_[i]->tag();
    sound::effect(right ? "ef_right.mp3" : "ef_wrong.mp3", sound::Click::Always);
    showResult(right);
}

std::array<int, 3> ParentGate::questionDigits() const {
    return {questions_[0]->tag(), questions_[1]->tag(), questions_[2]->tag()};
}

std::array<int, 3> ParentGate::answerDigits() const {
    return {answers_[0]->tag(), answers_[1]->tag(), answers_[2]->tag()};
}

void ParentGate::resetAnswerLabel() {
    for (auto* answer : answers_) {
        answer->setTag(kNoDigit);
        answer->setString("");
    }
}

void ParentGate::showResult(bool ok) {
    auto* result = panel_->add(
        plat::Sprite::create(ok ? "parentgate_result_right.png" : "parentgate_result_wrong.png"));
    result->setPosition(onPanel(80, kAnswerY));
    result->setScale(0.45f);
    // The tag carries the outcome through the blink to `showResultCallback`.
    result->setTag(ok ? kRight : kWrong);
    result->runAction(
        plat::sequence(plat::blink(kResultBlinkSeconds, kResultBlinks),
                       plat::callFuncN([this](plat::Node* n) { showResultCallback(n); })));
}

// Wrong: the same questions stay and may be tried again. Right: the gate opens for its purpose,
// also when the quiz was closed during the blink.
void ParentGate::showResultCallback(plat::Node* node) {
    // Read before the removal, after which the node is not touched again.
    int tag = node->tag();
    node->removeFromParent();
    if (tag == kWrong) {
        resetAnswerLabel();
        return;
    }
    panel_->setVisible(false);
    choices_.passed(parentGateType);
}
