#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <ctime>
#include <string>

#include "app/GameUtil.h"
#include "app/shell_support.h"
#include "menu/MenuSence.h"
#include "platform/core/director.h"
#include "platform/core/sprite.h"

namespace plimo::test {
namespace {

// Where the menu's targets sit, in window percent.
struct Spot {
    const char* name;
    float x, y;
};
constexpr Spot kSound{"sound", 90, 7}, kExit{"exit", 10, 7}, kStart{"start", 50, 23};

class MenuSenceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        resetShellState();
        ASSERT_TRUE(startApp(h));
        h.clearTrace();
    }
    MenuSence* menu() { return h.running<MenuSence>(); }
    int clicks() { return countTrace(h, "effect", "file", "ef_btn.mp3"); }

    SceneHarness h;
};

TEST_F(MenuSenceTest, UserIdIsSixRandomDigitsThenTheSecondsAndIsWrittenOnce) {
    std::string id = h.settings().getString("user_id", "");
    ASSERT_EQ(id.size(), 16u);
    for (char c : id) EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(c))) << id;
    EXPECT_GE(std::stoi(id.substr(0, 6)), 100000);
    long long seconds = std::stoll(id.substr(6));
    EXPECT_LE(seconds, static_cast<long long>(std::time(nullptr)));
    EXPECT_GT(seconds, static_cast<long long>(std::time(nullptr)) - 600);

    h.engine().director().replaceScene(MenuSence::createScene(), plat::Transition::Fade);
    h.wait(1.1);
    ASSERT_EQ(h.runningName(), "MenuSence");
    EXPECT_EQ(h.settings().getString("user_id", ""), id);
}

TEST_F(MenuSenceTest, SoundSwitchStopsTheMusicAndRestartsItAtHalfVolume) {
    h.tap(kSound.x, kSound.y);
    EXPECT_FALSE(GameUtil::isSoundOpen);
    EXPECT_EQ(clicks(), 0);
    EXPECT_EQ(countTrace(h, "music", "action", "stop"), 1);
    EXPECT_EQ(countTrace(h, "music", "action", "play"), 0);

    h.clearTrace();
    h.tap(kSound.x, kSound.y);
    EXPECT_TRUE(GameUtil::isSoundOpen);
    EXPECT_EQ(clicks(), 1);
    auto music = h.trace("music");
    ASSERT_FALSE(music.empty());
    EXPECT_EQ(music.back().get("action"), "play");
    EXPECT_EQ(music.back().get("file"), "bgmusic_menu.mp3");
    EXPECT_EQ(music.back().get("loop"), "true");
    EXPECT_EQ(std::stod(music.back().get("volume")), 0.5);
}

TEST_F(MenuSenceTest, ANewMenuWithTheSoundOffStartsNoMusic) {
    GameUtil::isSoundOpen = false;
    h.engine().director().replaceScene(MenuSence::createScene(), plat::Transition::Fade);
    h.wait(1.1);
    EXPECT_EQ(countTrace(h, "music", "action", "play"), 0);
}

// Which targets consult the sound switch before their click; none of them leaves the menu. Each
// tap is on a fresh menu, as some open a dialog.
TEST_F(MenuSenceTest, ClickSoundFollowsEachTargetsRule) {
    struct Case {
        Spot spot;
        bool clicksWithSoundOff;
        const char* opens;
    };
    const Case cases[] = {
        {{"privacy 1", 9, 52}, false, "MenuSence"},
        {{"privacy 2", 9, 46}, false, "MenuSence"},
        {{"guardian settings", 9, 40}, true, "MenuSence"},
        {{"my", 91, 52}, true, "MySence"},
        {{"report", 9, 34}, false, "JubaoSence"},
        {{"icp line", 50, 2.5f}, false, "MenuSence"},
    };
    for (bool soundOn : {true, false}) {
        GameUtil::isSoundOpen = soundOn;
        for (const Case& c : cases) {
            h.run(MenuSence::createScene());
            h.clearTrace();
            h.tap(c.spot.x, c.spot.y);
            EXPECT_EQ(clicks(), soundOn || c.clicksWithSoundOff ? 1 : 0)
                << c.spot.name << (soundOn ? " with sound on" : " with sound off");
            h.wait(0.1);
            EXPECT_EQ(h.runningName(), c.opens) << c.spot.name;
            if (h.runningName() != "MenuSence") h.run(MenuSence::createScene());
        }
    }
}

TEST_F(MenuSenceTest, IcpLineOpensTheFilingQuerySite) {
    h.tap(50, 2.5f);
    auto urls = h.trace("url");
    ASSERT_EQ(urls.size(), 1u);
    EXPECT_EQ(urls.front().get("url"), PLIMO_ICP_SITE);
}

TEST_F(MenuSenceTest, ExitButtonEndsTheAppAtOnceWithoutAClick) {
    h.tap(kExit.x, kExit.y);
    EXPECT_TRUE(h.ended());
    EXPECT_EQ(clicks(), 0);
}

TEST_F(MenuSenceTest, BackKeyEndsTheApp) {
    h.back();
    EXPECT_TRUE(h.ended());
}

// While any dialog flag is up, neither the back key nor a touch on the menu does anything.
TEST_F(MenuSenceTest, AnOpenDialogBlocksTheBackKeyAndTheMenuTargets) {
    bool MenuSence::*flags[] = {
        &MenuSence::firstStartShown,      &MenuSence::secondStartShown,
        &MenuSence::baseModeConfirmShown, &MenuSence::age14ConfirmShown,
        &MenuSence::parentConfirmShown,   &MenuSence::parentVerifyShown,
        &MenuSence::loadingShown,
    };
    for (auto flag : flags) {
        menu()->*flag = true;
        EXPECT_TRUE(menu()->isShowPop());
        h.back();
        h.tap(kExit.x, kExit.y);
        h.tap(kStart.x, kStart.y);
        h.wait(0.1);
        EXPECT_FALSE(h.ended());
        EXPECT_EQ(h.runningName(), "MenuSence");
        menu()->*flag = false;
    }
    EXPECT_FALSE(menu()->isShowPop());
}

TEST_F(MenuSenceTest, DelayedExitEndsTheAppAfterAFifthOfASecond) {
    menu()->doDelayExit();
    h.wait(0.15);
    EXPECT_FALSE(h.ended());
    h.wait(0.1);
    EXPECT_TRUE(h.ended());
}

// One character at a time swells for 1 s, in the order 1 to 8 and then 1 again.
TEST_F(MenuSenceTest, TitleWaveGoesOnFromTheEighthCharacterToTheFirst) {
    const float rest = 0.55f;  // window-fit scale 0.55 on a 480-wide window
    auto swollen = [&](int n) { return menu()->titleSprites.at(n)->scaleX() > rest * 1.05f; };
    h.wait(7.5);  // the middle of character 8's swell
    EXPECT_TRUE(swollen(8));
    EXPECT_NEAR(menu()->titleSprites.at(1)->scaleX(), rest, rest * 0.01f);
    h.wait(1.0);  // the middle of character 1's next swell
    EXPECT_TRUE(swollen(1));
    for (int n = 2; n <= 8; ++n)
        EXPECT_NEAR(menu()->titleSprites.at(n)->scaleX(), rest, rest * 0.01f) << n;
}

TEST_F(MenuSenceTest, StartEntersTheContentAndStartsTheTimerOncePerProcess) {
    h.settings().setInt("user_selectedd_percent", 5);
    h.tap(kStart.x, kStart.y);
    EXPECT_EQ(clicks(), 1);
    h.wait(1.1);
    EXPECT_EQ(h.runningName(), "GateSence");
    EXPECT_TRUE(GameUtil::isFcmThreadStart);
    EXPECT_EQ(GameUtil::fcmMinute, 15);

    h.settings().setInt("user_selectedd_percent", 100);
    h.engine().director().replaceScene(MenuSence::createScene(), plat::Transition::Fade);
    h.wait(1.1);
    h.tap(kStart.x, kStart.y);
    h.wait(1.1);
    EXPECT_EQ(h.runningName(), "GateSence");
    EXPECT_EQ(GameUtil::fcmMinute, 15);
}

// The play time is the slider value + 10 minutes; a stored value outside the slider's range (a
// damaged store) is held to it rather than overflowing or ending the app at once.
TEST_F(MenuSenceTest, PlayTimeFollowsTheSliderSettingWithinItsRange) {
    struct Case {
        int stored, minutes;
    };
    const Case cases[] = {{0, 10}, {50, 60}, {170, 180}, {-40, 10}, {INT32_MAX, 180}};
    for (const Case& c : cases) {
        GameUtil::isFcmThreadStart = false;
        h.settings().setInt("user_selectedd_percent", c.stored);
        h.run(MenuSence::createScene());
        menu()->gotoGateSenceAndStartFCM();
        EXPECT_EQ(GameUtil::fcmMinute, c.minutes) << "stored " << c.stored;
    }
}

// An hour of play in virtual time: the time-up sound plays (with the sound switch off too) and
// the app ends 4 s later. The timer uses no scene, so leaving the content changes nothing; an
// empty scene and a small window keep the many frames cheap.
TEST(MenuSenceTimer, EndsTheApp4SecondsAfterTheTimeUpSoundAnHourAfterEntry) {
    resetShellState();
    SceneHarness h({48, 80});
    ASSERT_TRUE(startApp(h));
    h.tap(kSound.x, kSound.y);
    ASSERT_FALSE(GameUtil::isSoundOpen);
    h.tap(kStart.x, kStart.y);
    double entered = h.engine().time();
    h.wait(1.1);
    ASSERT_EQ(h.runningName(), "GateSence");
    h.engine().director().replaceScene(plat::Scene::create());
    h.clearTrace();

    h.wait(entered + 3599 - h.engine().time());
    EXPECT_EQ(countTrace(h, "music", "file", "parentgate_fcm_timeup.mp3"), 0);
    h.wait(10);
    ASSERT_TRUE(h.ended());

    double timeUp = -1;
    for (const auto& e : h.trace("music"))
        if (e.get("action") == "play" && e.get("file") == "parentgate_fcm_timeup.mp3") {
            EXPECT_EQ(e.get("loop"), "false");
            timeUp = e.t;
        }
    ASSERT_GE(timeUp, 0) << "no time-up sound";
    auto exits = h.trace("exit");
    ASSERT_EQ(exits.size(), 1u);
    EXPECT_NEAR(timeUp - entered, 3600, 0.1);
    EXPECT_NEAR(exits.front().t - timeUp, 4, 0.1);
}

}  // namespace
}  // namespace plimo::test
