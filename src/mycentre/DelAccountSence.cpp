/*
 * Lays out a form with explanatory text and two buttons but no input box, leaving the request and
 * the clearing of settings to ServiceFormSence and the kDelAccount record.
 */
#include "mycentre/DelAccountSence.h"

#include "app/screens.h"
#include "platform/core/director.h"
#include "platform/core/label.h"
#include "platform/engine.h"
#include "platform/widgets/button.h"

std::shared_ptr<plat::Scene> DelAccountSence::createScene() {
    return app::sceneWith<DelAccountSence>();
}

void screens::toDelAccount() {
    plat::director().replaceScene(DelAccountSence::createScene(), plat::Transition::Fade);
}

std::shared_ptr<DelAccountSence> DelAccountSence::create() {
    return app::createLayer<DelAccountSence>();
}

DelAccountSence::DelAccountSence() : ServiceFormSence(service_forms::kDelAccount) {}

void DelAccountSence::buildForm() {
    addPicture("del_account_bg.png", 50, 50, 1, -1);
    addPicture("del_account_title.png", 50, 70, 0.5f);
    addTextLabel("del_acount_content", 50, 50, 35, {760, 800});
    // Enabled from the start, since with no box there is no text change that could enable it
    // later.
    addButton({"del_account_btn_ok.png", "", 0, 0.75f}, 30, 13, kSubmitTag);
    addButton({"comment_btn_back.png", "", 0, 0.75f}, 70, 13, kCancelTag);
}
