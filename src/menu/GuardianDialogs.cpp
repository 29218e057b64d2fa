/*
 * Builds the menu's age, guardian and loading dialogs and turns their touches into calls to
 * functions supplied by the menu. Touches arrive in two ways: titled buttons are widgets with
 * their own listeners, while links, keypad keys and pictures are entries in targets_. The code
 * dialog keeps its digits in verifyInput_ and redraws the labels from that array after each
 * change. A result is shown by a blinking mark whose final step closes the dialog or empties the
 * places, so stopping the mark also cancels that step.
 */
#include "menu/GuardianDialogs.h"

#include <cstdio>

#include "app/build_settings.h"
#include "platform/actions/action.h"
#include "platform/core/fit.h"
#include "platform/core/label.h"
#include "platform/core/sprite.h"
#include "platform/engine.h"
#include "platform/render/texture_cache.h"
#include "platform/storage/text_table.h"
#include "platform/widgets/button.h"

namespace {

constexpr char kFont[] = "Arial";
using dialog::kLink;
using dialog::kText;

constexpr int kConfirmZ = 5;
// The code dialog stacks in three layers: panel and boxes at 6, typed digits at 7, result marks at
// 8 over the digits.
constexpr int kVerifyZ = 6, kCodeDigitZ = 7, kMarkZ = 8;
constexpr int kCodeDigitFirstTag = 200;
// Six boxes 12 apart, centred on 48; the digit labels use the same positions.
constexpr float kCodeBoxX[ParentVerifyDialog::kPlaces] = {18, 30, 42, 54, 66, 78};
constexpr float kKeyX[5] = {17, 34, 51, 68, 85};

constexpr float kMarkBlinkSeconds = 1.5f;
constexpr int kMarkBlinks = 3;
// Eight frames of 0.15 s make one turn last 1.2 s.
constexpr float kSpinnerFrameSeconds = 0.15f;
constexpr int kSpinnerFrames = 8;

// A "my_btn_bg.png" button at scale 0.4 with a text-table title, reporting to `handler`.
plat::Button* addTitledButton(app::ElementSet& e, const char* titleKey, float px, float py, int tag,
                              plat::TouchEventHandler handler) {
    auto* b = e.button("my_btn_bg.png");
    b->setTitleText(plat::texts().get(titleKey));
    b->setTitleFontName(kFont);
    b->setTitleFontSize(46);
    plat::fit::place(*b, e.win(), px, py, 0.4f);
    b->setTag(tag);
    b->addTouchEventListener(std::move(handler));
    return b;
}

}  // namespace

// ---- age question

void Age14Dialog::build(plat::Node& menu, plat::Size win, Choices choices) {
    // Kept in a member because the button handler reads it long after build has returned.
    choices_ = std::move(choices);
    auto& e = elements_;
    e.placeOn(menu, win, kConfirmZ);
    addDimmer();
    addPanel(50, 40, 0.85f, 0.3f);
    e.label("confirm_age14_title", 60, 50, 52, kText);
    e.label("confirm_age14_content", 38, 50, 40, kText, {800, 200});
    auto handler = [this](plat::Widget* s, plat::TouchEventType t) { onAge14ButtonClicked(s, t); };
    addTitledButton(e, "confirm_age14_btn_less", 30, 30, 0, handler);
    addTitledButton(e, "confirm_age14_btn_more", 70, 30, 1, handler);
}

void Age14Dialog::onAge14ButtonClicked(plat::Widget* sender, plat::TouchEventType type) {
    if (type != plat::TouchEventType::Ended) return;
    sound::click(sound::Click::IfSoundOn);
    // Hidden before the answer is reported, so a dialog that the menu opens in response doesn't
    // share the screen with this one.
    hide();
    // Tag 1 belongs to the "more" button, so it reports true; the "less" button has tag 0 and
    // reports false.
    choices_.answered(sender->tag() == 1);
}

// ---- guardian confirmation

void ParentConfirmDialog::build(plat::Node& menu, plat::Size win, Choices choices) {
    choices_ = std::move(choices);
    auto& e = elements_;
    e.placeOn(menu, win, kConfirmZ);
    addDimmer();
    addPanel(50, 40, 0.85f, 0.35f);
    e.label("confirm_parent_title", 60, 50, 54, kText);
    e.label("confirm_parent_content", 38, 50, 42, kText, {800, 200});
    e.label("confirm_parent_diancichakan", 38, 25, 39, kText);
    auto* link = e.label("confirm_parent_etyszc", 38, 49, 39, kLink);
    auto handler = [this](plat::Widget* s, plat::TouchEventType t) { onParentButtonClicked(s, t); };
    addTitledButton(e, "confirm_parent_btn_exit", 30, 28, 0, handler);
    addTitledButton(e, "confirm_parent_btn_yes", 70, 28, 1, handler);

    // Copied into a local so that the link's action holds the function itself and doesn't reach
    // through this dialog.
    auto open = choices_.openPage;
    targets_ = {{link, sound::Click::IfSoundOn, [open] { open(dialog::kChildrenPrivacyPage); }}};
}

void ParentConfirmDialog::onParentButtonClicked(plat::Widget* sender, plat::TouchEventType type) {
    if (type != plat::TouchEventType::Ended) return;
    sound::click(sound::Click::IfSoundOn);
    if (sender->tag() == 1) {
        hide();
        choices_.yes();
    } else {
        choices_.exit();
    }
}

// ---- loading overlay

void LoadingOverlay::build(plat::Node& menu, plat::Size win) {
    elements_.placeOn(menu, win, kVerifyZ);
    addDimmer();
    spinner_ = elements_.picture("validate_loading1.png", 50, 40, 0.85f);
}

void LoadingOverlay::show() {
    MenuDialog::show();
    plat::Animation turn;
    char name[255];
    // Frame files are numbered from 1, so the loop runs from validate_loading1.png to
    // validate_loading8.png.
    for (int i = 1; i <= kSpinnerFrames; ++i) {
        std::snprintf(name, sizeof name, "%s%d%s", "validate_loading", i, ".png");
        turn.frames.push_back(plat::textures().addImage(name));
    }
    turn.delayPerUnit = kSpinnerFrameSeconds;
    turn.restoreOriginalFrame = true;
    spinner_->runAction(plat::repeatForever(plat::animate(std::move(turn))));
}

void LoadingOverlay::hide() {
    MenuDialog::hide();
    // The turning action repeats forever and doesn't end by itself. Left running, it would be
    // joined by a second one at the next show.
    spinner_->stopAllActions();
}

// ---- guardian verification code

void ParentVerifyDialog::build(plat::Node& menu, plat::Size win, Choices choices) {
    choices_ = std::move(choices);
    auto& e = elements_;
    e.placeOn(menu, win, kVerifyZ);
    addDimmer();
    addPanel(50, 50, 0.85f, 0.85f);
    // The first tip's box reaches the panel's top edge: its text sits in the box's middle.
    e.label("parent_verify_tip1", 40, 50, 86, kText, {800, 200}, plat::VAlign::Center);
    plat::fit::uniformScale(*e.picture("validate_code_oss.png", 50, 70, 1), win, 0.45f);
    e.label("parent_verify_tip2", 40, 50, 48, kText, {800, 200});
    for (float x : kCodeBoxX) e.picture("validate_box.png", x, 42, 0.18f);
    // Each digit is an empty label over its box, at the same x and height. Only its text changes
    // later, so no labels are created while typing.
    for (int i = 0; i < kPlaces; ++i) {
        auto* digit = codeDigits_[i] = e.add(plat::Label::create("", kFont, 50));
        plat::fit::place(*digit, win, kCodeBoxX[i], 42, 0.5f);
        digit->setTextColor(kText);
        digit->setTag(kCodeDigitFirstTag + i);
        digit->setLocalZOrder(kCodeDigitZ);
    }
    wrongMark_ = e.picture("validate_wrong.png", 50, 42, 0.5f);
    rightMark_ = e.picture("validate_right.png", 50, 42, 0.5f);
    wrongMark_->setLocalZOrder(kMarkZ);
    rightMark_->setLocalZOrder(kMarkZ);
    auto* clear = e.picture("validate_clear.png", 90, 42, 0.5f);
    setupNumberButtons();
    auto* cancel = e.picture("comment_btn_cancel.png", 50, 10, 0.7f);

    using sound::Click;
    // Appended, not assigned: setupNumberButtons has already put the ten keys into targets_, and
    // an assignment would drop them.
    targets_.push_back({clear, Click::IfSoundOn, [this] { clearInput(); }});
    targets_.push_back({cancel, Click::IfSoundOn, hidingThen(choices_.cancelled)});
}

// Keys 0 to 4 in the upper row, 5 to 9 below; they come first in the dialog's targets.
void ParentVerifyDialog::setupNumberButtons() {
    char name[255];
    for (int digit = 0; digit <= 9; ++digit) {
        std::snprintf(name, sizeof name, "validate_num%d.png", digit);
        // The remainder picks the column and the comparison picks the row: 7 gives column 2, so x
        // is 51, and height 22.
        auto* key = elements_.picture(name, kKeyX[digit % 5], digit < 5 ? 30 : 22, 0.6f);
        key->setTag(digit);
        targets_.push_back(
            {key, sound::Click::IfSoundOn, [this, digit] { onNumberButtonClicked(digit); }});
    }
}

void ParentVerifyDialog::show() {
    MenuDialog::show();
    verifyInput_.fill(kEmpty);
    updateCodeBoxes();
    // Follows the base show because the marks belong to the same element set and would appear with
    // the rest. It also ends a blink left from an earlier use.
    hideMark(wrongMark_);
    hideMark(rightMark_);
}

void ParentVerifyDialog::hide() {
    MenuDialog::hide();
    // Stops the marks' actions, so a pending clear or close can't fire after the dialog has been
    // hidden or opened again.
    hideMark(wrongMark_);
    hideMark(rightMark_);
}

// With every place filled (during a result's blink, say) a key does nothing but its click.
void ParentVerifyDialog::onNumberButtonClicked(int digit) {
    for (int i = 0; i < kPlaces; ++i) {
        // Finds the first empty place, so digits fill from left to right without gaps. After 4 and
        // 2 have been typed, the next key goes to index 2, the third box.
        if (verifyInput_[i] != kEmpty) continue;
        verifyInput_[i] = digit;
        updateCodeBoxes();
        // Filling index 5 completes the code and checks it at once; there is no separate confirm
        // key.
        if (i == kPlaces - 1) checkVerification();
        return;
    }
}

void ParentVerifyDialog::updateCodeBoxes() {
    // Empty is -1 and not 0, because 0 is a digit that can be typed and has to be shown.
    for (int i = 0; i < kPlaces; ++i)
        codeDigits_[i]->setString(verifyInput_[i] == kEmpty ? "" : std::to_string(verifyInput_[i]));
}

// A refused code still blinking is over once the places are cleared: its own clearing would
// otherwise wipe digits typed after this.
void ParentVerifyDialog::clearInput() {
    verifyInput_.fill(kEmpty);
    updateCodeBoxes();
    hideMark(wrongMark_);
    // Only made invisible, with its actions left running, so the dialog still closes after an
    // accepted code even if clear is pressed during the blink.
    rightMark_->setVisible(false);
}

void ParentVerifyDialog::checkVerification() {
    int sum = 0;
    // The digits are added up and the total is compared, so 1, 2, 3, 4, 5, 6 counts as 21. Empty
    // places add 0, which keeps -1 out of the sum.
    for (int place : verifyInput_) sum += place == kEmpty ? 0 : place;
    if (sum == build_settings::kGuardianCodeSum) {
        // The menu hears of the acceptance at once, while the dialog stays visible for the blink.
        // Code behind accepted must not assume that it is already closed.
        choices_.accepted();
        sound::effect("ef_right.mp3", sound::Click::IfSoundOn);
        blinkMark(rightMark_, [this] { hide(); });
    } else {
        sound::effect("ef_wrong2.mp3", sound::Click::IfSoundOn);
        // The refused digits stay readable during the blink; clearing them afterwards is what
        // makes the keypad usable again.
        blinkMark(wrongMark_, [this] { clearInput(); });
    }
}

void ParentVerifyDialog::blinkMark(plat::Sprite* mark, std::function<void()> then) {
    mark->setOpacity(255);
    mark->setVisible(true);
    // The callback comes last in the sequence, so `then` runs only if the blink reaches its end.
    // hideMark stops the whole sequence and drops it.
    mark->runAction(plat::sequence(plat::blink(kMarkBlinkSeconds, kMarkBlinks),
                                   plat::callFunc([mark, then = std::move(then)] {
                                       // The mark is hidden before `then` runs, so the follow-up
                                       // starts with no result on screen.
                                       mark->setVisible(false);
                                       then();
                                   })));
}

void ParentVerifyDialog::hideMark(plat::Sprite* mark) {
    mark->stopAllActions();
    mark->setVisible(false);
}
