/*
 * Shows a menu with two buttons that lead to the account-update forms and a picture that leads
 * back to the My centre. The buttons share one click handler and are told apart by tag, while
 * touches on the back picture are tested by hand and take the same keyback path as the back key.
 */
#include "mycentre/XinXiGengZhengSence.h"

#include "app/screens.h"
#include "app/sounds.h"
#include "platform/core/director.h"
#include "platform/core/fit.h"
#include "platform/core/label.h"
#include "platform/core/sprite.h"
#include "platform/engine.h"
#include "platform/widgets/button.h"

std::shared_ptr<plat::Scene> XinXiGengZhengSence::createScene() {
    return app::sceneWith<XinXiGengZhengSence>();
}

void screens::toXinXiGengZheng() {
    plat::director().replaceScene(XinXiGengZhengSence::createScene(), plat::Transition::Fade);
}

std::shared_ptr<XinXiGengZhengSence> XinXiGengZhengSence::create() {
    return app::createLayer<XinXiGengZhengSence>();
}

void XinXiGengZhengSence::buildElements() {
    addPicture("comment_bg.png", 50, 50, 1, -1);
    backSprite = addPicture("btn_fallback4.png", 10, 7, 1);
    addPicture("comment_update_title.png", 50, 80, 0.5f);
    auto* explanation =
        add(plat::Label::create(text("update_acount_content"), "Arial", 44, {800, 400}));
    explanation->setColor(plat::Color3B::black());
    plat::fit::place(*explanation, win_, 50, 60.5f, 0.5f);
    // The handler holds a plain pointer to this layer, so it must not be called once the layer is
    // gone.
    auto clicked = [this](plat::Widget* s, plat::TouchEventType t) { onButtonClicked(s, t); };
    addMenuButton("update_acount_btn_yjfk", 40, 55, kFeedbackTag, clicked);
    addMenuButton("update_acount_btn_tsjb", 40, 45, kComplaintTag, clicked);
}

void XinXiGengZhengSence::onButtonClicked(plat::Widget* sender, plat::TouchEventType type) {
    // Acts on the end of a press alone, so its earlier phases neither play the sound nor change
    // the scene.
    if (type != plat::TouchEventType::Ended) return;
    sound::click(sound::Click::IfSoundOn);
    if (sender->tag() == kFeedbackTag) screens::toAccountUpdate();
    if (sender->tag() == kComplaintTag) screens::toAccountUpdateTsjb();
}

void XinXiGengZhengSence::touchBegan(const plat::Touch& t) {
    if (hits(backSprite, t.location)) keyback();
}

void XinXiGengZhengSence::keyback() {
    sound::click(sound::Click::Always);
    screens::toMy(plat::Transition::FlipX);
}
