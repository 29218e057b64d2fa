// The service-form family against a real plimo-service: what each member shows, sends, stores
// and where it returns.

#include <string>
#include <vector>

#include "mycentre/AccountUpdateSence.h"
#include "mycentre/AccountUpdateTsjbSence.h"
#include "mycentre/CommentSence.h"
#include "mycentre/JubaoSence.h"
#include "mycentre/mycentre_fixture.h"
#include "platform/core/label.h"
#include "platform/input/event_dispatcher.h"

namespace plimo::test {
namespace {

constexpr char kUserId[] = "4242421766000000";

// The four members with edit boxes.
struct FormCase {
    const char* scene;
    std::shared_ptr<plat::Scene> (*create)();
    const char* path;
    bool contact;             // sends "contact" (and has the hidden contact box)
    const char* textKey;      // where the main text is stored
    bool prefilled;           // opens with the stored text
    const char* returnScene;  // cancel, the dialog's back and the back key
};

// GoogleTest finds this by argument-dependent lookup and prints the scene name in failure
// messages; without it a case is dumped as raw bytes.
void PrintTo(const FormCase& c, std::ostream* os) { *os << c.scene; }

// In each row the flag after the path is `contact` and the one after the key is `prefilled`. The
// forms share storage in pairs: CommentSence and AccountUpdateSence both use user_comment, the
// other two user_jubao_content, so a correction opens with what its partner stored.
const FormCase kForms[] = {
    {"CommentSence", CommentSence::createScene, "/app/addComment.php", false, "user_comment", false,
     "MySence"},
    {"JubaoSence", JubaoSence::createScene, "/app/addJubao.php", true, "user_jubao_content", false,
     "MenuSence"},
    {"AccountUpdateSence", AccountUpdateSence::createScene, "/app/accountUpdate.php", false,
     "user_comment", true, "XinXiGengZhengSence"},
    {"AccountUpdateTsjbSence", AccountUpdateTsjbSence::createScene, "/app/accountUpdateTsjb.php",
     true, "user_jubao_content", true, "XinXiGengZhengSence"},
};

class ServiceFormTest : public MyCentreTest, public ::testing::WithParamInterface<FormCase> {
  protected:
    // Runs the case's own factory and one frame, then hands the scene out as the common
    // ServiceFormSence, so the tests need no knowledge of the concrete member.
    ServiceFormSence* openForm() {
        h->run(GetParam().create());
        h->frames(1);
        return h->running<ServiceFormSence>();
    }
    // Goes straight to the event dispatcher, so it acts on the box that already has the focus. The
    // frame after it lets the form react before a test looks at the button.
    void backspace() {
        h->engine().events().backspace();
        h->frames(1);
    }
    // Keeps arrival order, so comparing the result with a list checks the order of the fields as
    // well as their presence.
    std::vector<std::string> fieldNames(const Arrived& a) {
        std::vector<std::string> names;
        for (const auto& f : a.fields) names.push_back(f.first);
        return names;
    }
};

// Nothing is stored beforehand, so the prefilled forms open empty too and all four cases can share
// the same expectations.
TEST_P(ServiceFormTest, SubmitIsEnabledExactlyWhileTheMainTextIsNotEmpty) {
    ServiceFormSence* form = openForm();
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(form->commitButton()->isEnabled());
    EXPECT_EQ(form->contentBox()->getText(), "");
    typeInto(form->contentBox(), "a");
    EXPECT_TRUE(form->commitButton()->isEnabled());
    backspace();
    EXPECT_FALSE(form->commitButton()->isEnabled());
    // Spaces and line breaks are text like any other.
    h->type(" \n ");
    EXPECT_TRUE(form->commitButton()->isEnabled());
}

TEST_P(ServiceFormTest, CorrectionsOpenWithTheStoredTextAndWaitForTheFirstEdit) {
    const FormCase& c = GetParam();
    // All three keys are filled for every case, so a form that is not prefilled has old text it
    // could wrongly show.
    h->settings().setString("user_comment", "旧的意见");
    h->settings().setString("user_jubao_content", "旧的投诉");
    h->settings().setString("user_jubao_contact", "13800000000");
    ServiceFormSence* form = openForm();
    EXPECT_EQ(form->contentBox()->getText(), c.prefilled ? setting(c.textKey) : "");
    if (c.contact) {
        EXPECT_EQ(form->contactBox()->getText(), c.prefilled ? "13800000000" : "");
    }
    // For the prefilled forms the box is not empty here, yet submitting is off: the button follows
    // an edit, not just the presence of text.
    EXPECT_FALSE(form->commitButton()->isEnabled()) << "disabled until the text changes";
    typeInto(form->contentBox(), "！");
    EXPECT_TRUE(form->commitButton()->isEnabled());
}

// The hidden parts of the report forms: the identifier label and the contact box.
TEST_P(ServiceFormTest, ShowsTheIdentifierOnlyOnTheFeedbackFormAndNeverTheContactBox) {
    const FormCase& c = GetParam();
    h->settings().setString("user_id", kUserId);
    ServiceFormSence* form = openForm();
    // Compared as std::string because == on two char pointers would compare addresses.
    const bool idShown = std::string(c.scene) == "CommentSence";
    EXPECT_EQ(h->labelsContaining(std::string("ID:") + kUserId).size(), idShown ? 1u : 0u);
    if (c.contact) {
        EXPECT_FALSE(form->contactBox()->isVisibleInTree());
        EXPECT_EQ(form->contactBox()->maxLength(), 30);
    } else {
        // Forms without a contact have no such box at all, so contactBox() may be used only where
        // `contact` is true.
        EXPECT_EQ(form->contactBox(), nullptr);
    }
}

TEST_P(ServiceFormTest, TwoQuickSubmitsSendTheTextOnceAsTypedAndStoreItFirst) {
    const FormCase& c = GetParam();
    h->settings().setString("user_id", kUserId);
    // Tells the two contact forms apart: the prefilled one must send this value on, the other must
    // send its empty box and overwrite the stored value with "".
    h->settings().setString("user_jubao_contact", "old contact");
    ServiceFormSence* form = openForm();
    if (c.prefilled) form->contentBox()->setText("");
    // These characters have a meaning in a form-encoded body. Sent raw, "a&b=c" would arrive as a
    // comment "a" and an extra field "b". The line break, the Chinese text and the four-byte emoji
    // check that the rest survives the round trip.
    const std::string typed = "a&b=c+d%e 100%\n第二行 😀 ok";
    typeInto(form->contentBox(), typed);
    // The position is taken once, so the second tap lands on the same point even though the dialog
    // is up by then.
    auto [x, y] = h->percentOf(*form->commitButton());
    h->tap(x, y);
    h->tap(x, y);
    EXPECT_TRUE(form->isDialogShown());
    EXPECT_FALSE(form->contentBox()->isEnabled());
    EXPECT_FALSE(form->commitButton()->isEnabled());
    // Read before delivered() waits for the outbox, so the text must have been saved on
    // submitting, not on success.
    EXPECT_EQ(setting(c.textKey), typed) << "stored before the request is answered";

    ASSERT_TRUE(delivered());
    auto got = arrived();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].path, c.path);
    std::vector<std::string> names{"packge", "comment", "userid"};
    if (c.contact) names.push_back("contact");
    EXPECT_EQ(fieldNames(got[0]), names);
    EXPECT_EQ(got[0].field("packge"), "com.veldor.plimo");
    EXPECT_EQ(got[0].field("comment"), typed);
    EXPECT_EQ(got[0].field("userid"), kUserId);
    if (c.contact) {
        const std::string contact = c.prefilled ? "old contact" : "";
        EXPECT_EQ(got[0].field("contact"), contact);
        EXPECT_EQ(setting("user_jubao_contact"), contact);
    }
    // Counts requests on the app's side, where a second submit would leave a second entry.
    EXPECT_EQ(h->trace("http").size(), 1u);
}

TEST_P(ServiceFormTest, TheMainBoxTakes500CharactersAndCleansWhatIsPasted) {
    ServiceFormSence* form = openForm();
    if (GetParam().prefilled) form->contentBox()->setText("");
    // 499 one-byte letters and one three-byte character make 500 characters but 502 bytes, so a
    // limit counted in bytes would fail here.
    const std::string full = std::string(499, 'x') + "字";
    typeInto(form->contentBox(), full);
    h->type("y");
    EXPECT_EQ(form->contentBox()->getText(), full) << "the 501st character is refused";

    form->contentBox()->setText("");
    // The literal is split because a hex escape takes as many hex digits as follow: "\xfec" would
    // be read as one oversized escape. Both bad bytes must be replaced separately, giving two
    // U+FFFD.
    h->type(
        "ab\xff\xfe"
        "c");
    EXPECT_EQ(form->contentBox()->getText(),
              "ab\xEF\xBF\xBD\xEF\xBF\xBD"
              "c")
        << "invalid bytes become U+FFFD";
}

TEST_P(ServiceFormTest, CancelTheDialogsBackAndTheBackKeyReturnWithTheClickWhateverTheSwitch) {
    const FormCase& c = GetParam();
    SoundSwitch off(false);
    // Exit 0 is the cancel button, 1 the back button of the dialog and 2 the back key while the
    // dialog is shown. The form is opened afresh for each.
    for (int exit = 0; exit < 3; ++exit) {
        SCOPED_TRACE(exit);
        ServiceFormSence* form = openForm();
        h->clearTrace();
        if (exit == 0) {
            tapNode(h->findByTag(ServiceFormSence::kCancelTag));
        } else {
            typeInto(form->contentBox(), "x");
            tapNode(form->commitButton());
            ASSERT_TRUE(form->isDialogShown());
            // Drops what typing and submitting have traced, so that clicks() counts the click of
            // the exit alone.
            h->clearTrace();
            if (exit == 1)
                tapNode(h->findByTag(ServiceFormSence::kDialogBackTag));
            else
                h->back();
        }
        h->wait(1.1);
        EXPECT_EQ(h->runningName(), c.returnScene);
        EXPECT_EQ(clicks(), 1);
    }
}

// The scene name becomes the test suffix, which GoogleTest requires to be unique and free of
// punctuation.
INSTANTIATE_TEST_SUITE_P(Members, ServiceFormTest, ::testing::ValuesIn(kForms),
                         [](const auto& p) { return std::string(p.param.scene); });

TEST_F(MyCentreTest, AnEmptyUserIdIsSentAsAnEmptyValue) {
    auto* form = open<CommentSence>();
    typeInto(form->contentBox(), "hello");
    tapNode(form->commitButton());
    ASSERT_TRUE(delivered());
    ASSERT_EQ(arrived().size(), 1u);
    // The raw body is compared because it shows that "userid=" is still sent, last and with
    // nothing after it, when no user_id is stored.
    EXPECT_EQ(h->trace("http")[0].get("body"), "packge=com.veldor.plimo&comment=hello&userid=");
}

}  // namespace
}  // namespace plimo::test
