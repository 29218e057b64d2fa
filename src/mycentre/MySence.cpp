/*
 * Shows the personal-information menu and sends each choice on its way. Every button shares one
 * handler, onButtonClicked(), which tells them apart by tag and either replaces the scene or opens
 * a web page through the host. The back arrow is a sprite outside that handler: touchBegan() tests
 * it and calls keyback().
 */
#include "mycentre/MySence.h"

#include "app/build_settings.h"
#include "app/screens.h"
#include "app/sounds.h"
#include "platform/core/director.h"
#include "platform/core/fit.h"
#include "platform/core/sprite.h"
#include "platform/engine.h"
#include "platform/host/host.h"
#include "platform/widgets/button.h"

namespace {
// Begins with a slash because openPage() joins host and path with nothing between them.
constexpr char kComplaintPagePath[] = "/html/grxx_tsjb/grxx_tsjb.html";
}  // namespace

std::shared_ptr<plat::Scene> MySence::createScene() { return app::sceneWith<MySence>(); }

void screens::toMy(plat::Transition how) {
    plat::director().replaceScene(MySence::createScene(), how);
}

std::shared_ptr<MySence> MySence::create() { return app::createLayer<MySence>(); }

// The button at 30 % carries tag 7 and the one at 20 % tag 6.
void MySence::buildElements() {
    addPicture("my_bg.png", 50, 50, 1, -1);
    backSprite = addPicture("btn_fallback4.png", 10, 7, 1);
    auto clicked = [this](plat::Widget* s, plat::TouchEventType t) { onButtonClicked(s, t); };
    addMenuButton("my_btn_yjfk", 40, 80, kFeedbackTag, clicked);
    addMenuButton("my_btn_xxzx", 40, 70, kDeleteTag, clicked);
    addMenuButton("my_btn_xxgz", 40, 60, kCorrectTag, clicked);
    addMenuButton("my_btn_grxxqd", 35, 50, kCollectedTag, clicked);
    addMenuButton("my_btn_sdkgxqd", 35, 40, kSdkPageTag, clicked);
    addMenuButton("my_btn_grxxtsjb", 35, 30, kComplaintPageTag, clicked);
    // The tag, not the place in the column, selects the action, so buttons can be moved without
    // touching the switch.
    addMenuButton("my_btn_chtyyszc", 35, 20, kWithdrawTag, clicked);
}

void MySence::onButtonClicked(plat::Widget* sender, plat::TouchEventType type) {
    // A touch reports several event types; acting on the end alone gives one action per press.
    if (type != plat::TouchEventType::Ended) return;
    sound::click(sound::Click::IfSoundOn);
    switch (sender->tag()) {
        case kFeedbackTag:
            screens::toComment();
            break;
        case kDeleteTag:
            screens::toDelAccount();
            break;
        case kCorrectTag:
            screens::toXinXiGengZheng();
            break;
        case kCollectedTag:
            screens::toMyCollectInfo();
            break;
        case kSdkPageTag:
            // Opens outside the scene flow: no scene is replaced, so this menu stays the current
            // one.
            openPage(build_settings::kSdkPagePath);
            break;
        case kWithdrawTag:
            screens::toCheHuiYszc();
            break;
        case kComplaintPageTag:
            openPage(kComplaintPagePath);
            break;
        default:
            break;
    }
}

void MySence::openPage(const std::string& path) {
    // The scheme is fixed here, so callers pass just the path on the static host.
    plat::host().openUrl("https://" + std::string(build_settings::kStaticHost) + path);
}

void MySence::touchBegan(const plat::Touch& t) {
    // Reacts as soon as the arrow is touched, unlike the buttons, which wait for the release.
    if (hits(backSprite, t.location)) keyback();
}

void MySence::keyback() {
    sound::click(sound::Click::Always);
    screens::toMenu(plat::Transition::FlipX);
}
