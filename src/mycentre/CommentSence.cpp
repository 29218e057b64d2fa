/*
 * Lays out a form with a single empty text box; ServiceFormSence does the rest from the kComment
 * record.
 */
#include "mycentre/CommentSence.h"

#include "app/screens.h"
#include "platform/core/director.h"
#include "platform/engine.h"
#include "platform/widgets/button.h"

std::shared_ptr<plat::Scene> CommentSence::createScene() { return app::sceneWith<CommentSence>(); }

void screens::toComment() {
    plat::director().replaceScene(CommentSence::createScene(), plat::Transition::Fade);
}

std::shared_ptr<CommentSence> CommentSence::create() { return app::createLayer<CommentSence>(); }

CommentSence::CommentSence() : ServiceFormSence(service_forms::kComment) {}

void CommentSence::buildForm() {
    addPicture("comment_bg.png", 50, 50, 1, -1);
    addIdLabel(true);
    addPicture("comment_title.png", 50, 73, 0.5f);
    addContentBox("please_input", 30, 50, 55, 0.8f);
    // Disabled because the box starts empty; the base enables it when text is entered and disables
    // it again if the box is emptied.
    addButton({"comment_btn_commit.png", "", 0, 0.75f}, 30, 37, kSubmitTag)->setEnabled(false);
    addButton({"comment_btn_cancel.png", "", 0, 0.75f}, 70, 37, kCancelTag);
}
