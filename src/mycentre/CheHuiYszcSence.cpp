/*
 * Turns a ServiceFormSence into a one-way exit. The base's submit() posts the request, calls
 * afterSend() to record the withdrawal, then shows the dialog; its button reaches dialogBack(),
 * which ends the app through a short delayed action.
 */
#include "mycentre/CheHuiYszcSence.h"

#include "app/host_activity.h"
#include "app/screens.h"
#include "platform/actions/action.h"
#include "platform/core/director.h"
#include "platform/core/sprite.h"
#include "platform/engine.h"
#include "platform/widgets/button.h"

std::shared_ptr<plat::Scene> CheHuiYszcSence::createScene() {
    return app::sceneWith<CheHuiYszcSence>();
}

void screens::toCheHuiYszc() {
    plat::director().replaceScene(CheHuiYszcSence::createScene(), plat::Transition::Fade);
}

std::shared_ptr<CheHuiYszcSence> CheHuiYszcSence::create() {
    return app::createLayer<CheHuiYszcSence>();
}

CheHuiYszcSence::CheHuiYszcSence() : ServiceFormSence(service_forms::kCheHuiYszc) {}

void CheHuiYszcSence::buildForm() {
    // Kept because doDelayExit() needs a node to run its action on.
    background_ = addPicture("del_account_bg.png", 50, 50, 1, -1);
    addTextLabel("my_btn_chtyyszc", 60, 50, 70);
    addTextLabel("my_chtyyszc_content", 50, 50, 35, {760, 800});
    addButton({"my_btn_bg.png", "chtyyszc_btn_ok", 40, 0.5f}, 25, 13, kSubmitTag);
    addButton({"my_btn_bg.png", "chtyyszc_btn_cancel", 40, 0.5f}, 75, 13, kCancelTag);
}

// "isUserAgreeYszc" is written after the Java side has been told the same value.
void CheHuiYszcSence::afterSend() {
    setting::set(setting::kIsBaseMode, false);
    callAndroid(false);
    setting::set(setting::kIsUserAgreeYszc, false);
}

void CheHuiYszcSence::callAndroid(bool agreed) { host_activity::callAndroid(agreed); }

// Replaces the base's leave(), so the dialog ends the app, while cancelling before submission
// still returns to the My centre through keyback().
void CheHuiYszcSence::dialogBack() { doDelayExit(); }

void CheHuiYszcSence::keyReleased(int code) {
    // Without this test the back key could lead out of the dialog and into the app again after
    // consent was withdrawn.
    if (!isDialogShown()) ServiceFormSence::keyReleased(code);
}

// Runs on the background, which lives as long as the scene.
void CheHuiYszcSence::doDelayExit() {
    background_->runAction(plat::sequence(
        plat::delay(0.2f), plat::callFuncN([this](plat::Node* n) { doDelayExitCallback(n); })));
}

void CheHuiYszcSence::doDelayExitCallback(plat::Node* /*node*/) { plat::director().end(); }
