// The play-time settings scene and what its saved values change.

#include <gtest/gtest.h>

#include <string>

#include "app/GameUtil.h"
#include "menu/FangChenMiSetSence.h"
#include "menu/guardian_fixture.h"
#include "platform/core/label.h"
#include "platform/widgets/radio.h"
#include "platform/widgets/slider.h"
#include "support/app_fixtures.h"

namespace plimo::test {
namespace {

constexpr Spot kCancel{30, 17}, kSave{70, 17};

class FangChenMiSetTest : public GuardianTest {
  protected:
    // The settings scene with what earlier runs stored, entered from a consented menu.
    FangChenMiSetSence* open(const std::function<void(plat::Settings&)>& stored = {}) {
        start([&](plat::Settings& s) {
            s.setBool("isUserAgreeYszc", true);
            if (stored) stored(s);
        });
        h().engine().director().replaceScene(FangChenMiSetSence::createScene(),
                                             plat::Transition::Fade);
        h().wait(1.1);
        h().clearTrace();
        return h().running<FangChenMiSetSence>();
    }
    FangChenMiSetSence* scene() { return h().running<FangChenMiSetSence>(); }
    std::string timeShown() {
        auto labels = h().labelsContaining(unit());
        return labels.size() == 1
                   ? labels[0]->string()
                   : std::string("(").append(std::to_string(labels.size())).append(")");
    }
    std::string unit() { return h().engine().texts().get("parentgate_fcm_time_fenzhong"); }
    std::string minutes(int n) {
        return std::string("(").append(std::to_string(n)).append(unit()).append(") ");
    }
    void tapRadio(int index) {
        auto [x, y] = h().percentOf(*scene()->radioGroup()->getRadioButtonByIndex(index));
        h().tap(x, y);
    }
};

// The slider's ends give 10 and 180 minutes: shown at once, saved, and used by the next start's
// first entry into the content.
TEST_F(FangChenMiSetTest, SliderEndsGiveTenAndOneHundredEightyMinutes) {
    struct Case {
        float dragTo;
        int value, minutes;
    };
    for (const Case& c : {Case{1, 0, 10}, Case{99, 170, 180}}) {
        reinstall();
        ASSERT_NE(open(), nullptr);
        EXPECT_EQ(timeShown(), minutes(60));
        h().drag(50, 55, c.dragTo, 55);
        EXPECT_EQ(scene()->slider()->getPercent(), c.value);
        EXPECT_EQ(timeShown(), minutes(c.minutes));
        h().tap(kSave.x, kSave.y);
        EXPECT_EQ(h().settings().getInt("user_selectedd_percent", -1), c.value);
        h().wait(1.1);
        EXPECT_EQ(h().runningName(), "MenuSence");

        start();
        tap(spot::kStart);
        EXPECT_EQ(GameUtil::fcmMinute, c.minutes);
    }
}

// Save stores both choices and returns to the menu with its click whatever the sound switch
// says; cancel and the back key store nothing. The second option makes start ask the quiz.
TEST_F(FangChenMiSetTest, SaveStoresBothChoicesCancelAndBackStoreNothing) {
    enum Leave { Save, Cancel, Back };
    for (Leave leave : {Cancel, Back, Save}) {
        reinstall();
        ASSERT_NE(open(), nullptr);
        SoundSwitch off(false);
        EXPECT_EQ(scene()->radioGroup()->getSelectedButtonIndex(), 0);
        h().drag(50, 55, 1, 55);
        tapRadio(1);
        h().clearTrace();
        if (leave == Save) h().tap(kSave.x, kSave.y);
        if (leave == Cancel) h().tap(kCancel.x, kCancel.y);
        if (leave == Back) h().back();
        EXPECT_EQ(clicks(), 1) << leave;
        h().wait(1.1);
        ASSERT_EQ(h().runningName(), "MenuSence") << leave;
        auto scenes = h().trace("scene");
        ASSERT_FALSE(scenes.empty());
        EXPECT_EQ(scenes.back().get("transition"), "fade");
        EXPECT_EQ(h().settings().getInt("user_selectedd_percent", -1), leave == Save ? 0 : -1);
        EXPECT_EQ(h().settings().getInt("user_selectedd_parent_allow", -1), leave == Save ? 1 : -1);
        tap(spot::kStart);
        EXPECT_EQ(h().runningName(), leave == Save ? "MenuSence" : "GateSence") << leave;
        if (leave == Save) {
            EXPECT_EQ(shown(), Names{"quiz"});
        }
    }
}

// Stored values out of range or of the wrong type show as the nearest valid choice or the
// default, and saving without touching writes what is shown.
TEST_F(FangChenMiSetTest, BadStoredValuesShowAsTheNearestValidChoice) {
    struct Case {
        const char* name;
        std::function<void(plat::Settings&)> stored;
        int slider, minutes, option;
    };
    const Case cases[] = {
        {"below", [](plat::Settings& s) { s.setInt("user_selectedd_percent", -5); }, 0, 10, 0},
        {"above", [](plat::Settings& s) { s.setInt("user_selectedd_percent", 500); }, 170, 180, 0},
        {"strings",
         [](plat::Settings& s) {
             s.setString("user_selectedd_percent", "90");
             s.setString("user_selectedd_parent_allow", "1");
         },
         50, 60, 0},
        {"option 7", [](plat::Settings& s) { s.setInt("user_selectedd_parent_allow", 7); }, 50, 60,
         0},
        {"option 1", [](plat::Settings& s) { s.setInt("user_selectedd_parent_allow", 1); }, 50, 60,
         1},
    };
    for (const Case& c : cases) {
        reinstall();
        ASSERT_NE(open(c.stored), nullptr) << c.name;
        EXPECT_EQ(scene()->slider()->getPercent(), c.slider) << c.name;
        EXPECT_EQ(timeShown(), minutes(c.minutes)) << c.name;
        EXPECT_EQ(scene()->radioGroup()->getSelectedButtonIndex(), c.option) << c.name;
        h().tap(kSave.x, kSave.y);
        EXPECT_EQ(h().settings().getInt("user_selectedd_percent", -1), c.slider) << c.name;
        EXPECT_EQ(h().settings().getInt("user_selectedd_parent_allow", -1), c.option) << c.name;
    }
}

// A length saved while the timer runs changes nothing until the next start. An empty scene and a
// small window keep the hour of frames cheap.
TEST(FangChenMiSetTimer, SavedLengthDoesNotChangeARunningTimer) {
    resetShellState();
    SceneHarness h({48, 80});
    ASSERT_TRUE(startApp(h));
    h.tap(spot::kStart.x, spot::kStart.y);
    double entered = h.engine().time();
    h.wait(1.1);
    ASSERT_EQ(GameUtil::fcmMinute, 60);
    h.engine().director().replaceScene(FangChenMiSetSence::createScene(), plat::Transition::Fade);
    h.wait(1.1);
    h.drag(50, 55, 1, 55);
    h.tap(kSave.x, kSave.y);
    ASSERT_EQ(h.settings().getInt("user_selectedd_percent", -1), 0);
    h.wait(1.1);
    h.engine().director().replaceScene(plat::Scene::create());
    h.clearTrace();

    h.wait(entered + 3599 - h.engine().time());
    EXPECT_EQ(countTrace(h, "music", "file", "parentgate_fcm_timeup.mp3"), 0);
    EXPECT_FALSE(h.ended());
    h.wait(2);
    EXPECT_EQ(countTrace(h, "music", "file", "parentgate_fcm_timeup.mp3"), 1);
}

}  // namespace
}  // namespace plimo::test
