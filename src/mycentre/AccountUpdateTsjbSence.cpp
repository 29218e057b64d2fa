/*
 * Lays out a prefilled complaint form on top of ServiceFormSence, which sends and saves it as the
 * kAccountUpdateTsjb record directs.
 */
#include "mycentre/AccountUpdateTsjbSence.h"

#include "app/screens.h"
#include "platform/core/director.h"
#include "platform/engine.h"
#include "platform/widgets/button.h"

std::shared_ptr<plat::Scene> AccountUpdateTsjbSence::createScene() {
    return app::sceneWith<AccountUpdateTsjbSence>();
}

void screens::toAccountUpdateTsjb() {
    plat::director().replaceScene(AccountUpdateTsjbSence::createScene(), plat::Transition::Fade);
}

std::shared_ptr<AccountUpdateTsjbSence> AccountUpdateTsjbSence::create() {
    return app::createLayer<AccountUpdateTsjbSence>();
}

AccountUpdateTsjbSence::AccountUpdateTsjbSence()
    : ServiceFormSence(service_forms::kAccountUpdateTsjb) {}

void AccountUpdateTsjbSence::buildForm() {
    addPicture("comment_update_bg.png", 50, 50, 1, -1);
    addTextLabel("update_acount_btn_tsjb", 60, 50, 60);
    addContentBox("tousujubao_hit_content", 25, 50, 44, 0.7f)
        ->setText(setting::get(setting::kUserJubaoContent));
    // Hidden, yet still needed: commitRequest() reads this box for the contact field and the saved
    // contact, so without the prefill a correction would overwrite the stored contact with an
    // empty text.
    addContactBox("tousujubao_hit_contact", 50, 33.5f, 0.7f, false)
        ->setText(setting::get(setting::kUserJubaoContact));
    addButton({"comment_update_btn_ok.png", "", 0, 0.75f}, 30, 10, kSubmitTag)->setEnabled(false);
    addButton({"comment_btn_cancel.png", "", 0, 0.75f}, 70, 10, kCancelTag);
}
