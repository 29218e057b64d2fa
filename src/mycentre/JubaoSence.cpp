/*
 * Lays out the complaint form for ServiceFormSence, which sends and saves both boxes as the kJubao
 * record directs.
 */
#include "mycentre/JubaoSence.h"

#include "app/screens.h"
#include "platform/core/director.h"
#include "platform/engine.h"
#include "platform/widgets/button.h"

std::shared_ptr<plat::Scene> JubaoSence::createScene() { return app::sceneWith<JubaoSence>(); }

void screens::toJubao() {
    plat::director().replaceScene(JubaoSence::createScene(), plat::Transition::Fade);
}

std::shared_ptr<JubaoSence> JubaoSence::create() { return app::createLayer<JubaoSence>(); }

JubaoSence::JubaoSence() : ServiceFormSence(service_forms::kJubao) {}

void JubaoSence::buildForm() {
    addPicture("comment_bg.png", 50, 50, 1, -1);
    addIdLabel(false);
    addPicture("c_jubao_title.png", 50, 76, 0.5f);
    addTextLabel("tousujubao_tip", 38, 50, 56, {800, 400});
    addContentBox("tousujubao_hit_content", 25, 50, 46, 0.8f);
    // Must be added even though hidden: the record saves its text as the contact. Submit depends
    // on the content box alone, so an empty contact does not block sending.
    addContactBox("tousujubao_hit_contact", 50, 37, 0.8f, false);
    addButton({"c_jubao_btn_commit.png", "", 0, 0.75f}, 30, 25, kSubmitTag)->setEnabled(false);
    addButton({"comment_btn_cancel.png", "", 0, 0.75f}, 70, 25, kCancelTag);
}
