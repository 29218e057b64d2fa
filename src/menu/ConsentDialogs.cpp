#include "menu/ConsentDialogs.h"

#include "platform/core/label.h"
#include "platform/core/sprite.h"

namespace {

constexpr int kDialogZ = 5;
constexpr plat::Color3B kBlack = plat::Color3B::black();
constexpr plat::Color3B kLinkBlue{0, 0, 255};

// The policy pages on the static-content host.
constexpr char kPrivacyPolicyPage[] = "/html/yszc/yszc_plimo_v10_2.html";
constexpr char kUserAgreementPage[] = "/html/yhxy/yhxy_plimo.html";
constexpr char kChildrenPrivacyPage[] = "/html/yszc/etyszc_plimo.html";

}  // namespace

void FirstStartDialog::build(plat::Node& menu, plat::Size win, Choices choices) {
    auto& e = elements_;
    e.placeOn(menu, win, kDialogZ);
    e.picture("yszc_blackbg.png", 50, 50, 1);
    e.picture("yszc_bg.png", 50, 40, 0.75f, 0.5f);
    e.label("yszc_yyxy_title", 60, 50, 62, kBlack);
    e.label("yszc_yyxy_content", 38, 51, 41, kBlack, {690, 500});
    e.label("yszc_yyxy_dianjichakan", 38, 25, 33, kBlack);
    auto* privacyLink = e.label("yszc_title", 38, 44, 33, kLinkBlue);
    e.label("yszc_yyxy_ji", 38, 56, 33, kBlack);
    auto* agreementLink = e.label("yhxy_title", 38, 68, 33, kLinkBlue);
    e.label("yszc_yyxy_dianjichakan", 38, 25, 27, kBlack);
    auto* childrenLink = e.label("etyszc_title", 38, 48, 27, kLinkBlue);
    auto* disagree = e.picture("yszc_btn_cancel.png", 32, 18, 0.5f);
    auto* agree = e.picture("yszc_btn_ok.png", 68, 18, 0.5f);

    using sound::Click;
    auto open = [choices](const char* path) { return [choices, path] { choices.openPage(path); }; };
    targets_ = {
        {agree, Click::IfSoundOn,
         [this, choices] {
             hide();
             choices.agree();
         }},
        {disagree, Click::IfSoundOn,
         [this, choices] {
             hide();
             choices.disagree();
         }},
        {privacyLink, Click::IfSoundOn, open(kPrivacyPolicyPage)},
        {agreementLink, Click::IfSoundOn, open(kUserAgreementPage)},
        {childrenLink, Click::IfSoundOn, open(kChildrenPrivacyPage)},
    };
}

void SecondStartDialog::build(plat::Node& menu, plat::Size win, Choices choices) {
    auto& e = elements_;
    e.placeOn(menu, win, kDialogZ);
    e.picture("yszc_blackbg.png", 50, 50, 1);
    e.picture("yszc_bg.png", 49.5f, 40, 0.9f, 0.35f);
    e.label("second_yszc_yhxy_title", 60, 50, 53, kBlack);
    e.label("second_yszc_yyxy_content", 38, 51, 40, kBlack, {800, 200});
    auto* exit = e.picture("yszc_btn_second_exit.png", 22, 27, 0.6f);
    auto* baseMode = e.picture("yszc_btn_second_base.png", 50, 27, 0.6f);
    auto* agree = e.picture("yszc_btn_second_ok.png", 78, 27, 0.6f);

    using sound::Click;
    targets_ = {
        {agree, Click::IfSoundOn,
         [this, choices] {
             hide();
             choices.agree();
         }},
        {baseMode, Click::Always,
         [this, choices] {
             hide();
             choices.baseMode();
         }},
        {exit, Click::IfSoundOn,
         [this, choices] {
             hide();
             choices.exit();
         }},
    };
}

void BaseModeDialog::build(plat::Node& menu, plat::Size win, Choices choices) {
    auto& e = elements_;
    e.placeOn(menu, win, kDialogZ);
    e.picture("yszc_blackbg.png", 50, 50, 1);
    e.picture("yszc_bg.png", 49.5f, 40, 0.85f, 0.18f);
    e.label("basemode_content", 38, 51, 40, kBlack, {800, 200});
    auto* useBaseMode = e.picture("yszc_base_use.png", 30, 35, 0.6f);
    auto* readPolicies = e.picture("yszc_base_showprivce.png", 70, 35, 0.6f);

    using sound::Click;
    targets_ = {
        {useBaseMode, Click::Always, [this] { hide(); }},
        {readPolicies, Click::Always,
         [this, choices] {
             hide();
             choices.readPolicies();
         }},
    };
}
