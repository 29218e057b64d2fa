#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/BaseSence.h"
#include "app/settings_keys.h"
#include "app/sounds.h"
#include "platform/widgets/edit_box.h"

namespace plat {
class Button;
class Layout;
class Widget;
enum class TouchEventType;
}  // namespace plat

// What tells the members of the service-form family apart: the request each sends, the settings
// it writes just before sending, where it returns, whose click sound it plays and its result
// dialog. The rows of the family are below the class.
struct ServiceForm {
    // Body fields after "packge": "comment" and "userid", with "contact" too, or "userid" only.
    enum class Fields { CommentUserid, CommentUseridContact, Userid };
    // Where a setting written before sending takes its text from.
    enum class Source { MainBox, ContactBox, Empty };
    struct Saved {
        setting::StringKey key;
        Source from;
    };
    // A picture button, with a title from the text table when `titleKey` is not empty.
    struct ButtonLook {
        const char* picture;
        const char* titleKey;
        float titleSize;
        float scale;
    };

    const char* path;
    Fields fields;
    std::vector<Saved> saved;
    void (*returnTo)();
    sound::Click click;
    const char* dialogPicture;
    const char* dialogTitleKey;  // "" for none
    ButtonLook dialogButton;
};

// The family of scenes that send one request to the web service: CommentSence, JubaoSence,
// AccountUpdateSence, AccountUpdateTsjbSence, DelAccountSence and CheHuiYszcSence. Each builds its
// own elements with the helpers here; the rest is this class: the request (form-encoded POST to
// "https://" + web service host + path, kept in the outbox until the service takes it), the
// edit-box set-up, the submit button that is enabled exactly while the main text is not empty,
// cancel, the hidden full-window result dialog, the back key and the click sounds.
class ServiceFormSence : public BaseSence, public plat::EditBoxDelegate {
  public:
    static constexpr int kSubmitTag = 1, kCancelTag = 2, kDialogBackTag = 3;
    static constexpr int kMainMaxLength = 500, kContactMaxLength = 30;
    // The application package name sent with every request.
    static const std::string packge;

    explicit ServiceFormSence(const ServiceForm& form);

    void onButtonClicked(plat::Widget* sender, plat::TouchEventType type);
    // Stores the settings of the member, then sends its request.
    void commitRequest();
    void keyback() override;

    void editBoxEditingDidBegin(plat::EditBox* box) override;
    void editBoxTextChanged(plat::EditBox* box, const std::string& text) override;

    bool isDialogShown() const;
    plat::EditBox* contentBox() const { return contentBox_; }
    plat::EditBox* contactBox() const { return contactBox_; }
    plat::Button* commitButton() const { return commitButton_; }

  protected:
    void buildElements() final;
    // The member's own elements, in its creation order.
    virtual void buildForm() = 0;
    // What the confirm button does after the request is on its way (withdrawal: the consent).
    virtual void afterSend() {}
    // The dialog's button (tag 3): the return scene, or the end of the app for the withdrawal.
    virtual void dialogBack();

    void addIdLabel(bool visible);
    plat::Label* addTextLabel(const std::string& key, float size, float px, float py,
                              plat::Size box = {});
    // The main text box and the contact box; the placeholder size also holds while editing.
    plat::EditBox* addContentBox(const std::string& placeholderKey, float placeholderSize, float px,
                                 float py, float k);
    plat::EditBox* addContactBox(const std::string& placeholderKey, float px, float py, float k,
                                 bool visible);
    plat::Button* addButton(const ServiceForm::ButtonLook& look, float px, float py, int tag);
    void leave();

    const ServiceForm& form_;
    std::string userId;

  private:
    // The body of a member's request, every value form-encoded.
    static std::string requestBody(ServiceForm::Fields fields, const std::string& comment,
                                   const std::string& userId, const std::string& contact);
    std::shared_ptr<plat::Button> makeButton(const ServiceForm::ButtonLook& look);
    void initDialog();
    void submit();
    plat::EditBox* addBox(plat::Size size, const std::string& background,
                          const std::string& placeholderKey, float placeholderSize);

    plat::EditBox* contentBox_ = nullptr;
    plat::EditBox* contactBox_ = nullptr;
    plat::Button* commitButton_ = nullptr;
    plat::Layout* resultDialog_ = nullptr;
    float placeholderSize_ = 30;
};

// The rows of the family.
namespace service_forms {
extern const ServiceForm kComment, kJubao, kAccountUpdate, kAccountUpdateTsjb, kDelAccount,
    kCheHuiYszc;
}  // namespace service_forms
