// Account deletion and consent withdrawal against a real plimo-service and the real JVM.

#include <fstream>
#include <string>

#include "mycentre/CheHuiYszcSence.h"
#include "mycentre/DelAccountSence.h"
#include "mycentre/mycentre_fixture.h"
#include "platform/core/director.h"
#include "platform/host/java_bridge.h"

namespace plimo::test {
namespace {

// Runs the deletion and withdrawal screens from a stored state of consent, base mode and three
// texts, then checks the settings, the request that reaches the service and the Java calls. SetUp
// stores that state, a test opens its scene, and confirm() taps submit. Settings are checked
// straight after the tap, arrivals only once delivered() has returned true.
constexpr char kUserId[] = "1111111766000000";

class AccountTest : public MyCentreTest {
  protected:
    // Each stored value is non-empty or true, so a later "" or false proves that the scene changed
    // it, and an unchanged text proves that it was kept.
    void SetUp() override {
        MyCentreTest::SetUp();
        h->settings().setString("user_id", kUserId);
        h->settings().setString("user_comment", "意见");
        h->settings().setString("user_jubao_content", "投诉");
        h->settings().setString("user_jubao_contact", "电话");
        h->settings().setBool("isUserAgreeYszc", true);
        h->settings().setBool("isBaseMode", true);
    }
    void confirm() { tapNode(h->findByTag(ServiceFormSence::kSubmitTag)); }
};

TEST_F(AccountTest, DeletionEmptiesTheStoredTextsKeepsTheIdentifierAndAsksTheService) {
    auto* scene = open<DelAccountSence>();
    EXPECT_TRUE(scene->commitButton()->isEnabled());
    confirm();
    EXPECT_TRUE(scene->isDialogShown());
    for (const char* key : {"user_comment", "user_jubao_content", "user_jubao_contact"})
        EXPECT_EQ(setting(key), "") << key;
    EXPECT_EQ(setting("user_id"), kUserId);

    ASSERT_TRUE(delivered());
    auto got = arrived();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].path, "/app/delAccount.php");
    // The whole body is compared, so parameter names and their order count too. The identifier is
    // in it although the texts are already emptied.
    EXPECT_EQ(h->trace("http")[0].get("body"),
              std::string("packge=com.veldor.plimo&userid=") + kUserId);
    EXPECT_TRUE(h->settings().getBool("isUserAgreeYszc", false)) << "deletion keeps the consent";

    h->back();
    h->wait(1.1);
    EXPECT_EQ(h->runningName(), "MySence") << "the back key leaves the done state too";
}

TEST_F(AccountTest, WithdrawalTellsJavaAndStoresTheConsentWithdrawnAndItsExitEndsTheApp) {
    open<CheHuiYszcSence>();
    confirm();
    // The default is true, the opposite of what is expected: a key merely removed would fail here,
    // so false must really be stored.
    EXPECT_FALSE(h->settings().getBool("isBaseMode", true));
    EXPECT_FALSE(h->settings().getBool("isUserAgreeYszc", true));
    EXPECT_EQ(setting("user_comment"), "意见") << "withdrawal keeps the stored texts";
    h->engine().java().finish();
    auto java = h->trace("java");
    ASSERT_EQ(java.size(), 2u);
    EXPECT_EQ(java[0].get("method"), "rtnActivity");
    EXPECT_EQ(java[1].get("method"), "isUserAgreeYszc");
    EXPECT_EQ(java[1].get("arg"), "false");
    // Without a running JVM only the trace entries above are checked, as no activity is there to
    // write the file.
    if (h->engine().java().state() == plat::JavaBridge::State::Running) {
        EXPECT_EQ(java[1].get("called"), "true");
        std::ifstream consent(h->dataDir() + "activity_consent.txt");
        std::string told;
        consent >> told;
        EXPECT_EQ(told, "false") << "the activity got the decision";
    }

    h->back();
    h->wait(1.1);
    EXPECT_EQ(h->runningName(), "CheHuiYszcSence") << "the back key does nothing now";
    EXPECT_FALSE(h->ended());

    tapNode(h->findByTag(ServiceFormSence::kDialogBackTag));
    // Engine time, read after the tap. The exit may come 0.15 to 0.25 s later, which fits the two
    // checks: not ended at 0.15 s, ended at 0.25 s.
    const double tapped = h->engine().time();
    h->wait(0.15);
    EXPECT_FALSE(h->ended());
    h->wait(0.1);
    ASSERT_TRUE(h->ended());
    auto exits = h->trace("exit");
    ASSERT_EQ(exits.size(), 1u);
    EXPECT_NEAR(exits[0].t - tapped, 0.2, 0.05);

    ASSERT_TRUE(delivered());
    EXPECT_EQ(arrived().size(), 1u);
}

// With the switch off neither scene plays the click, whatever is touched.
TEST_F(AccountTest, WithTheSoundOffNoTargetClicks) {
    SoundSwitch off(false);
    // Three ways out for each scene: cancel, back key, and submit followed by the dialog's button.
    // The trace is cleared once, so clicks() at the end covers all three.
    for (auto create : {DelAccountSence::createScene, CheHuiYszcSence::createScene}) {
        h->run(create());
        h->clearTrace();
        tapNode(h->findByTag(ServiceFormSence::kCancelTag));
        h->wait(1.1);
        EXPECT_EQ(h->runningName(), "MySence");
        h->run(create());
        h->back();
        h->wait(1.1);
        EXPECT_EQ(h->runningName(), "MySence");
        h->run(create());
        confirm();
        tapNode(h->findByTag(ServiceFormSence::kDialogBackTag));
        h->wait(1.1);
        EXPECT_EQ(clicks(), 0);
    }
}

}  // namespace
}  // namespace plimo::test
