/*
 * Runs a form from filling in to result dialog, with one constant record per form giving the
 * server path, body fields, settings to save, return screen and dialog look. buildElements() loads
 * the user identifier, lets the subclass place its elements through the add helpers, then builds
 * the hidden dialog. A touch on submit passes through onButtonClicked() to submit(), which saves
 * and posts the texts, calls afterSend() and shows the dialog. From then on the dialog's
 * visibility is the state: it shuts off the form's buttons and turns on the dialog's own.
 */
#include "mycentre/ServiceFormSence.h"

#include <cstdio>

#include "app/build_settings.h"
#include "app/screens.h"
#include "platform/core/director.h"
#include "platform/core/fit.h"
#include "platform/core/label.h"
#include "platform/core/sprite.h"
#include "platform/engine.h"
#include "platform/net/form_encoding.h"
#include "platform/net/outbox.h"
#include "platform/widgets/button.h"
#include "platform/widgets/layout.h"

namespace service_forms {

using Fields = ServiceForm::Fields;
using Source = ServiceForm::Source;
using sound::Click;

namespace {
// returnTo is called without arguments, so these wrappers fix the transition that toMy() and
// toMenu() expect.
void toMyByFade() { screens::toMy(plat::Transition::Fade); }
void toMenuByFade() { screens::toMenu(plat::Transition::Fade); }
constexpr ServiceForm::ButtonLook kBackButton{"comment_btn_back.png", "", 0, 0.9f};
}  // namespace

const ServiceForm kComment{"/app/addComment.php",
                           Fields::CommentUserid,
                           {{setting::kUserComment, Source::MainBox}},
                           toMyByFade,
                           Click::Always,
                           "comment_dialog_bg.png",
                           "",
                           kBackButton};
const ServiceForm kJubao{"/app/addJubao.php",
                         Fields::CommentUseridContact,
                         {{setting::kUserJubaoContent, Source::MainBox},
                          {setting::kUserJubaoContact, Source::ContactBox}},
                         toMenuByFade,
                         Click::Always,
                         "c_jubao_dialog_bg.png",
                         "",
                         kBackButton};
// Saves under the same key as kComment, so a correction replaces the stored feedback and the next
// correction opens with the corrected text.
const ServiceForm kAccountUpdate{"/app/accountUpdate.php",
                                 Fields::CommentUserid,
                                 {{setting::kUserComment, Source::MainBox}},
                                 screens::toXinXiGengZheng,
                                 Click::Always,
                                 "comment_update_dialog_bg.png",
                                 "",
                                 kBackButton};
// Shares both keys with kJubao, so the form must have a contact box as well: without one,
// commitRequest() would store an empty contact.
const ServiceForm kAccountUpdateTsjb{"/app/accountUpdateTsjb.php",
                                     Fields::CommentUseridContact,
                                     {{setting::kUserJubaoContent, Source::MainBox},
                                      {setting::kUserJubaoContact, Source::ContactBox}},
                                     screens::toXinXiGengZheng,
                                     Click::Always,
                                     "comment_update_dialog_bg.png",
                                     "",
                                     kBackButton};
// Source::Empty makes commitRequest() store an empty text under each key. The user identifier is
// not listed and so stays.
const ServiceForm kDelAccount{"/app/delAccount.php",
                              Fields::Userid,
                              {{setting::kUserComment, Source::Empty},
                               {setting::kUserJubaoContent, Source::Empty},
                               {setting::kUserJubaoContact, Source::Empty}},
                              toMyByFade,
                              Click::IfSoundOn,
                              "del_account_dialog_bg.png",
                              "",
                              kBackButton};
// Posts to the same path as kDelAccount, but the empty list means commitRequest() changes no
// setting; the consent settings are written in the subclass's afterSend().
const ServiceForm kCheHuiYszc{"/app/delAccount.php",
                              Fields::Userid,
                              {},
                              toMyByFade,
                              Click::IfSoundOn,
                              "my_dialog_bg.png",
                              "chtyyszc_dialog_title",
                              {"my_btn_bg.png", "chtyyszc_dialog_btn_exit", 40, 0.5f}};

}  // namespace service_forms

namespace {

constexpr char kLabelFont[] = "Arial";
constexpr char kBoxFont[] = "Marker Felt";
constexpr float kBoxFontSize = 30;
constexpr plat::Color3B kGrey{166, 166, 166};

}  // namespace

const std::string ServiceFormSence::packge = build_settings::kPackageName;

ServiceFormSence::ServiceFormSence(const ServiceForm& form) : form_(form) {}

void ServiceFormSence::buildElements() {
    // Read before buildForm(), since addIdLabel() already shows it there.
    userId = setting::get(setting::kUserId);
    buildForm();
    initDialog();
}

void ServiceFormSence::addIdLabel(bool visible) {
    char id[256];
    // The buffer holds 255 bytes and the terminator; after "ID:" that leaves 252 for the
    // identifier. A longer one is cut in the label only, as requests use the whole userId.
    std::snprintf(id, sizeof id, "%s%s", "ID:", userId.c_str());
    auto* label = add(plat::Label::create(id, kLabelFont, 36));
    label->setColor(plat::Color3B::black());
    label->setAnchorPoint({0, 0.5f});
    plat::fit::place(*label, win_, 1, 3, 0.5f);
    label->setVisible(visible);
}

plat::Label* ServiceFormSence::addTextLabel(const std::string& key, float size, float px, float py,
                                            plat::Size box) {
    auto* label = add(plat::Label::create(text(key), kLabelFont, size, box));
    label->setColor(plat::Color3B::black());
    plat::fit::place(*label, win_, px, py, 0.5f);
    return label;
}

plat::EditBox* ServiceFormSence::addBox(plat::Size size, const std::string& background,
                                        const std::string& placeholderKey, float placeholderSize) {
    auto* box = add(plat::EditBox::create(size, background));
    box->setFont(kBoxFont, kBoxFontSize);
    box->setFontColor(plat::Color3B::black());
    box->setPlaceHolder(text(placeholderKey));
    box->setPlaceholderFontColor(kGrey);
    box->setPlaceholderFontSize(placeholderSize);
    // Both kinds of box report to this object, so the editing callbacks below can be called for
    // either.
    box->setDelegate(this);
    return box;
}

plat::EditBox* ServiceFormSence::addContentBox(const std::string& placeholderKey,
                                               float placeholderSize, float px, float py, float k) {
    // Remembered because editBoxEditingDidBegin() sets the placeholder size again.
    placeholderSize_ = placeholderSize;
    contentBox_ = addBox({528, 228}, "comment_editbox_bg.png", placeholderKey, placeholderSize);
    contentBox_->setMaxLength(kMainMaxLength);
    contentBox_->setInputMode(plat::EditBoxInputMode::MultiLine);
    plat::fit::place(*contentBox_, win_, px, py, k);
    return contentBox_;
}

plat::EditBox* ServiceFormSence::addContactBox(const std::string& placeholderKey, float px,
                                               float py, float k, bool visible) {
    contactBox_ = addBox({528, 62}, "comment_editbox_contact_bg.png", placeholderKey, 25);
    contactBox_->setMaxLength(kContactMaxLength);
    contactBox_->setInputMode(plat::EditBoxInputMode::SingleLine);
    plat::fit::place(*contactBox_, win_, px, py, k);
    // Visibility affects the display only: commitRequest() reads the text of a hidden box too.
    contactBox_->setVisible(visible);
    return contactBox_;
}

std::shared_ptr<plat::Button> ServiceFormSence::makeButton(const ServiceForm::ButtonLook& look) {
    auto button = plat::Button::create(look.picture);
    // An empty key means no title is set. The first character is read without a null test, so a
    // look without a title must give "" and not a null pointer.
    if (*look.titleKey) {
        button->setTitleText(text(look.titleKey));
        button->setTitleFontSize(look.titleSize);
    }
    button->addTouchEventListener(
        [this](plat::Widget* sender, plat::TouchEventType type) { onButtonClicked(sender, type); });
    return button;
}

plat::Button* ServiceFormSence::addButton(const ServiceForm::ButtonLook& look, float px, float py,
                                          int tag) {
    auto* button = add(makeButton(look), 0, tag);
    plat::fit::place(*button, win_, px, py, look.scale);
    // The only place commitButton_ is set. submit() and editBoxTextChanged() use it untested, so a
    // buildForm() with a submit action or a text box must add a button with kSubmitTag.
    if (tag == kSubmitTag) commitButton_ = button;
    return button;
}

// A container of the artwork frame's size stretched over the window; its elements are placed in
// its own units.
void ServiceFormSence::initDialog() {
    const plat::Size frame = plat::fit::kFrame;
    auto dialog = plat::Layout::create(frame);
    dialog->setAnchorPoint({0.5f, 0.5f});
    plat::fit::place(*dialog, win_, 50, 50, 1);
    resultDialog_ = add(std::move(dialog), 10);

    auto* backdrop = resultDialog_->add(plat::Sprite::create("resultbg.png"));
    backdrop->setPosition(240, 400);
    auto* picture = resultDialog_->add(plat::Sprite::create(form_.dialogPicture));
    picture->setPosition(frame.width * 0.5f, frame.height * 0.5f);
    picture->setScale(0.9f);
    // Drawn only for a record that names a title key; the others leave it empty.
    if (*form_.dialogTitleKey) {
        auto* title =
            resultDialog_->add(plat::Label::create(text(form_.dialogTitleKey), kLabelFont, 70));
        title->setColor(plat::Color3B::black());
        title->setPosition(frame.width * 0.5f, frame.height * 0.55f);
        title->setScale(0.5f);
    }
    const ServiceForm::ButtonLook& look = form_.dialogButton;
    // Goes through makeButton() like the form's buttons, so it reaches the same handler and is
    // told apart by kDialogBackTag.
    auto* back = resultDialog_->add(makeButton(look), 0, kDialogBackTag);
    back->setPosition(frame.width * 0.5f, frame.height * 0.4f);
    back->setScale(look.scale);
    resultDialog_->setVisible(false);
}

// Usable only after initDialog(), as the pointer is not tested.
bool ServiceFormSence::isDialogShown() const { return resultDialog_->isVisible(); }

void ServiceFormSence::onButtonClicked(plat::Widget* sender, plat::TouchEventType type) {
    if (type != plat::TouchEventType::Ended) return;
    // Form buttons count only while the dialog is hidden and the dialog's button only while it is
    // shown, so a touch on a button behind the dialog can neither send twice nor leave the screen.
    const bool shown = isDialogShown();
    switch (sender->tag()) {
        case kSubmitTag:
            if (!shown) submit();
            break;
        case kCancelTag:
            if (!shown) keyback();
            break;
        case kDialogBackTag:
            if (shown) {
                sound::click(form_.click);
                dialogBack();
            }
            break;
        default:
            break;
    }
}

// The screen goes to its sent state at once: the request waits in the outbox, whatever the
// network does.
void ServiceFormSence::submit() {
    sound::click(form_.click);
    // Disabled before anything is sent, so the same form cannot be submitted again.
    commitButton_->setEnabled(false);
    commitRequest();
    // Runs after the request is posted and before the dialog appears, so an override can change
    // settings without affecting what was sent.
    afterSend();
    // Either pointer is null when the form has no such box. Disabling the boxes also prevents a
    // later edit from enabling submit again through editBoxTextChanged().
    for (plat::EditBox* box : {contentBox_, contactBox_})
        if (box) box->setEnabled(false);
    resultDialog_->setVisible(true);
}

void ServiceFormSence::commitRequest() {
    // A missing box counts as empty text. Both texts are taken once, so what is saved is exactly
    // what is sent.
    const std::string comment = contentBox_ ? contentBox_->getText() : "";
    const std::string contact = contactBox_ ? contactBox_->getText() : "";
    // Saved before posting and without waiting for a reply, so the settings hold the last text
    // submitted, not the last one the server accepted.
    for (const ServiceForm::Saved& s : form_.saved)
        setting::set(s.key, s.from == ServiceForm::Source::MainBox      ? comment
                            : s.from == ServiceForm::Source::ContactBox ? contact
                                                                        : std::string());
    const std::string url = "https://" + std::string(build_settings::kServiceHost) + form_.path;
    plat::outbox().post(url, requestBody(form_.fields, comment, userId, contact));
}

std::string ServiceFormSence::requestBody(ServiceForm::Fields fields, const std::string& comment,
                                          const std::string& userId, const std::string& contact) {
    using Fields = ServiceForm::Fields;
    // Each value is encoded on its own, so an & or = typed by the user cannot split a field. With
    // package p, comment ok and identifier 42, CommentUserid gives packge=p&comment=ok&userid=42,
    // Userid drops the comment, and CommentUseridContact adds &contact= even when the contact is
    // empty.
    std::string body = "packge=" + plat::formUrlEncode(packge);
    if (fields != Fields::Userid) body += "&comment=" + plat::formUrlEncode(comment);
    body += "&userid=" + plat::formUrlEncode(userId);
    if (fields == Fields::CommentUseridContact) body += "&contact=" + plat::formUrlEncode(contact);
    return body;
}

// The default for the dialog's button; a subclass overrides it to do something other than return.
// The click was already played by onButtonClicked().
void ServiceFormSence::dialogBack() { leave(); }

// Also serves the cancel button, so both ways out sound and behave alike.
void ServiceFormSence::keyback() {
    sound::click(form_.click);
    leave();
}

void ServiceFormSence::leave() { form_.returnTo(); }

void ServiceFormSence::editBoxEditingDidBegin(plat::EditBox* /*box*/) {
    // Editing may begin in the contact box, but only the content box has its sizes set again.
    if (!contentBox_) return;
    contentBox_->setFontSize(kBoxFontSize);
    contentBox_->setPlaceholderFontSize(placeholderSize_);
}

void ServiceFormSence::editBoxTextChanged(plat::EditBox* /*box*/, const std::string& /*text*/) {
    // Tests the content box whichever box changed, so a form with any text box needs a content
    // box. One space is enough to enable submit, since the text is not trimmed.
    commitButton_->setEnabled(!contentBox_->getText().empty());
}
