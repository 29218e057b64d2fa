/*
 * Builds three start-up dialogs from text keys and pictures, then lists which element triggers
 * which action. Each build places the element set on the menu, adds dimmer, panel, texts and
 * buttons, and fills targets_ last, because the targets need the pointers returned for the links
 * and buttons. The actions run long after build has returned, so they carry their own copies of
 * the functions the menu passed in.
 */
#include "menu/ConsentDialogs.h"

#include "platform/core/label.h"
#include "platform/core/sprite.h"

namespace {

constexpr int kDialogZ = 5;
using dialog::kLink;
using dialog::kText;

// The policy pages on the static-content host.
constexpr char kPrivacyPolicyPage[] = "/html/yszc/yszc_plimo_v10_2.html";
constexpr char kUserAgreementPage[] = "/html/yhxy/yhxy_plimo.html";

}  // namespace

void FirstStartDialog::build(plat::Node& menu, plat::Size win, Choices choices) {
    auto& e = elements_;
    // Comes first: the later label and picture calls name neither parent nor window, so they
    // depend on what is set here.
    e.placeOn(menu, win, kDialogZ);
    addDimmer();
    addPanel(50, 40, 0.75f, 0.5f);
    e.label("yszc_yyxy_title", 60, 50, 62, kText);
    e.label("yszc_yyxy_content", 38, 51, 41, kText, {690, 500});
    e.label("yszc_yyxy_dianjichakan", 38, 25, 33, kText);
    auto* privacyLink = e.label("yszc_title", 38, 44, 33, kLink);
    e.label("yszc_yyxy_ji", 38, 56, 33, kText);
    auto* agreementLink = e.label("yhxy_title", 38, 68, 33, kLink);
    // The same lead-in text as above, one row lower (27 instead of 33), in front of the children's
    // policy link.
    e.label("yszc_yyxy_dianjichakan", 38, 25, 27, kText);
    auto* childrenLink = e.label("etyszc_title", 38, 48, 27, kLink);
    auto* disagree = e.picture("yszc_btn_cancel.png", 32, 18, 0.5f);
    auto* agree = e.picture("yszc_btn_ok.png", 68, 18, 0.5f);

    using sound::Click;
    // The outer lambda makes one action per page. The inner one copies choices, since the
    // parameter is gone when a link is touched. It bypasses hidingThen, which keeps the dialog on
    // screen behind the page.
    auto open = [choices](const char* path) { return [choices, path] { choices.openPage(path); }; };
    targets_ = {
        {agree, Click::IfSoundOn, hidingThen(choices.agree)},
        {disagree, Click::IfSoundOn, hidingThen(choices.disagree)},
        {privacyLink, Click::IfSoundOn, open(kPrivacyPolicyPage)},
        {agreementLink, Click::IfSoundOn, open(kUserAgreementPage)},
        {childrenLink, Click::IfSoundOn, open(dialog::kChildrenPrivacyPage)},
    };
}

void SecondStartDialog::build(plat::Node& menu, plat::Size win, Choices choices) {
    auto& e = elements_;
    e.placeOn(menu, win, kDialogZ);
    addDimmer();
    addPanel(49.5f, 40, 0.9f, 0.35f);
    e.label("second_yszc_yhxy_title", 60, 50, 53, kText);
    e.label("second_yszc_yyxy_content", 38, 51, 40, kText, {800, 200});
    auto* exit = e.picture("yszc_btn_second_exit.png", 22, 27, 0.6f);
    auto* baseMode = e.picture("yszc_btn_second_base.png", 50, 27, 0.6f);
    auto* agree = e.picture("yszc_btn_second_ok.png", 78, 27, 0.6f);

    using sound::Click;
    // Agree and exit click only with sound on, while base mode clicks regardless of the sound
    // setting.
    targets_ = {
        {agree, Click::IfSoundOn, hidingThen(choices.agree)},
        {baseMode, Click::Always, hidingThen(choices.baseMode)},
        {exit, Click::IfSoundOn, hidingThen(choices.exit)},
    };
}

void BaseModeDialog::build(plat::Node& menu, plat::Size win, Choices choices) {
    auto& e = elements_;
    e.placeOn(menu, win, kDialogZ);
    addDimmer();
    addPanel(49.5f, 40, 0.85f, 0.18f);
    e.label("basemode_content", 38, 51, 40, kText, {800, 200});
    auto* useBaseMode = e.picture("yszc_base_use.png", 30, 35, 0.6f);
    auto* readPolicies = e.picture("yszc_base_showprivce.png", 70, 35, 0.6f);

    using sound::Click;
    // Going on in base mode needs no call to the menu: closing the dialog is the whole action. It
    // captures this, so the dialog must outlive its targets.
    targets_ = {
        {useBaseMode, Click::Always, [this] { hide(); }},
        {readPolicies, Click::Always, hidingThen(choices.readPolicies)},
    };
}
