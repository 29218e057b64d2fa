/*
 * Supplies only the layout of a ServiceFormSence; sending, saving and leaving run in the base,
 * driven by the kAccountUpdate record given to the constructor.
 */
#include "mycentre/AccountUpdateSence.h"

#include "app/screens.h"
#include "platform/core/director.h"
#include "platform/engine.h"
#include "platform/widgets/button.h"

std::shared_ptr<plat::Scene> AccountUpdateSence::createScene() {
    return app::sceneWith<AccountUpdateSence>();
}

void screens::toAccountUpdate() {
    plat::director().replaceScene(AccountUpdateSence::createScene(), plat::Transition::Fade);
}

std::shared_ptr<AccountUpdateSence> AccountUpdateSence::create() {
    return app::createLayer<AccountUpdateSence>();
}

AccountUpdateSence::AccountUpdateSence() : ServiceFormSence(service_forms::kAccountUpdate) {}

void AccountUpdateSence::buildForm() {
    addPicture("comment_update_bg.png", 50, 50, 1, -1);
    addTextLabel("update_acount_btn_yjfk", 60, 50, 65);
    addContentBox("please_input", 30, 50, 48.5f, 0.7f)
        ->setText(setting::get(setting::kUserComment));
    // Starts disabled although the box may already hold text: editBoxTextChanged() in the base
    // enables it once a change leaves the content box non-empty.
    addButton({"comment_update_btn_ok.png", "", 0, 0.75f}, 30, 10, kSubmitTag)->setEnabled(false);
    addButton({"comment_btn_cancel.png", "", 0, 0.75f}, 70, 10, kCancelTag);
}
