/*
 * Tests the browsing scenes: the section list, the two story lists and the way back to the menu.
 * Each test drives a SceneHarness, either from app start or straight from a scene's createScene,
 * touches the screen at points given in percent and then checks the running scene, the row's
 * scroll offset, stored settings and the trace. Card indexes start at 0 while section and story
 * numbers start at 1, so the tests convert between them throughout. Waits after a tap let the
 * scene change finish before the new scene is examined.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "app/GameUtil.h"
#include "app/shell_support.h"
#include "browse/Game631GateSence.h"
#include "browse/Game632GateSence.h"
#include "browse/GateSence.h"
#include "platform/core/director.h"
#include "platform/widgets/list_view.h"
#include "player/Game631GameSence.h"
#include "player/Game632GameSence.h"
#include "support/app_fixtures.h"

namespace plimo::test {
namespace {

// Gives the first list view found, or null if there is none. The pointer is not owning, so it must
// be fetched again after a scene change.
plat::ListView* rowOf(SceneHarness& h) {
    auto rows = h.findAll<plat::ListView>();
    return rows.empty() ? nullptr : rows.front();
}

// Index of the card under the middle of the row.
long centredCard(plat::ListView& row) {
    // The offset moves the content, so subtracting it turns the middle of the view into a position
    // within the row. With a view 480 wide and an offset of -300, the middle is 240 + 300 = 540.
    float middle = row.viewSize().width / 2 - row.contentOffset().x;
    for (size_t i = 0; i < row.itemCount(); ++i) {
        plat::Rect r = row.itemRect(i);
        // Both edges count, so if two cards touch exactly at the middle the lower index wins. A
        // middle that falls in a gap gives -1.
        if (middle >= r.minX() && middle <= r.maxX()) return static_cast<long>(i);
    }
    return -1;
}

// The window point, in percent, of a card's centre.
std::pair<float, float> cardSpot(SceneHarness& h, plat::ListView& row, size_t index) {
    return h.percentOf(*row.items().at(index));
}

// The reset in SetUp also undoes what a test here leaves behind, such as the sound switch that
// ends up off after the sound test.
class BrowseTest : public ::testing::Test {
  protected:
    void SetUp() override { resetShellState(); }
    int clicks(SceneHarness& h) { return countTrace(h, "effect", "file", "ef_btn.mp3"); }
};

// The section and the story chosen are remembered across a restart of the app.
TEST_F(BrowseTest, SectionListReopensOnTheRememberedSectionAndStoryAfterARestart) {
    // The data folder outlives both harnesses. The inner block destroys the first one, so the
    // second starts as a new run of the app on the same stored data.
    TempDir data;
    HarnessOptions options;
    options.dataDir = data.path();
    int story = 0;
    {
        SceneHarness h(options);
        ASSERT_TRUE(startApp(h));
        h.tap(50, 23);
        h.wait(1.1);
        ASSERT_EQ(h.runningName(), "GateSence");
        auto [x, y] = cardSpot(h, *rowOf(h), 1);
        h.tap(x, y);
        h.wait(1.1);
        ASSERT_EQ(h.runningName(), "Game632GateSence");
        plat::ListView* row = rowOf(h);
        h.drag(80, 45, 30, 45);
        // The row must come to rest before the centred card is read, or the tap below could miss
        // it.
        h.wait(2);
        long middle = centredCard(*row);
        // Rules out both -1, no card in the middle, and 0, a row that did not scroll; story 1
        // would prove nothing about remembering.
        ASSERT_GT(middle, 0);
        auto [sx, sy] = cardSpot(h, *row, static_cast<size_t>(middle));
        h.tap(sx, sy);
        h.wait(1.1);
        ASSERT_EQ(h.runningName(), "Game632GameSence");
        // The card at index 4, for instance, is story 5.
        story = static_cast<int>(middle) + 1;
        EXPECT_EQ(Game632GameSence::id, story);
    }
    resetShellState();
    SceneHarness h(options);
    ASSERT_TRUE(startApp(h));
    h.tap(50, 23);
    h.wait(1.1);
    ASSERT_EQ(h.runningName(), "GateSence");
    EXPECT_EQ(GateSence::itemNo, 2);
    // Section 2 is the card at index 1.
    EXPECT_EQ(centredCard(*rowOf(h)), 1);
    auto [x, y] = cardSpot(h, *rowOf(h), 1);
    h.tap(x, y);
    h.wait(1.1);
    ASSERT_EQ(h.runningName(), "Game632GateSence");
    EXPECT_EQ(Game632GateSence::itemId, story);
    EXPECT_EQ(centredCard(*rowOf(h)), story - 1);
}

// Each section opens its scene (a story list on the story last shown) and is remembered.
TEST_F(BrowseTest, ChoosingASectionOpensItAndRemembersIt) {
    struct Case {
        size_t index;
        const char* opens;
        int* storyId;
    };
    // The search section has no story list, hence the null pointer that skips the story check.
    const Case cases[] = {{0, "Game631GateSence", &Game631GateSence::itemId},
                          {1, "Game632GateSence", &Game632GateSence::itemId},
                          {2, "Game630SearchSence", nullptr}};
    for (const Case& c : cases) {
        SceneHarness h;
        // Two different numbers, so that a list reading the other one's key is caught.
        h.settings().setInt("itemId_game631", 7);
        h.settings().setInt("itemId_game632", 5);
        h.run(GateSence::createScene(static_cast<int>(c.index) + 1, true));
        auto [x, y] = cardSpot(h, *rowOf(h), c.index);
        h.tap(x, y);
        h.wait(1.1);
        EXPECT_EQ(h.runningName(), c.opens);
        EXPECT_EQ(h.settings().getInt("savedItemNo", 0), static_cast<int>(c.index) + 1);
        if (c.storyId) {
            EXPECT_EQ(*c.storyId, c.index == 0 ? 7 : 5) << c.opens;
        }
    }
}

// Remembered numbers out of range (a damaged store) open the lists at their start.
TEST_F(BrowseTest, RememberedNumbersOutOfRangeOpenTheListsAtTheirStart) {
    SceneHarness h;
    // The extreme values catch arithmetic done before a range check: INT_MIN - 1 already overflows
    // an int.
    for (int stored : {INT_MIN, -1, 0, 99, INT_MAX}) {
        SCOPED_TRACE(stored);
        for (auto scene :
             {GateSence::createScene(stored, true), Game631GateSence::createScene(stored),
              Game632GateSence::createScene(stored)}) {
            h.run(scene);
            EXPECT_EQ(rowOf(h)->contentOffset().x, 0.f) << h.runningName();
        }
    }
}

// With its picture missing, the start button still takes its touch: the menu can be left.
TEST_F(BrowseTest, AStartButtonWithoutItsPictureStillOpensTheSections) {
    TestAssets assets({"btn_start1.png"});
    SceneHarness h(HarnessOptions{{480, 800}, assets.path()});
    h.settings().setBool("isUserAgreeYszc", true);
    ASSERT_TRUE(startApp(h));
    h.tap(50, 23);
    h.wait(1.1);
    EXPECT_EQ(h.runningName(), "GateSence");
}

TEST_F(BrowseTest, ADragAcrossAListOpensNothing) {
    SceneHarness h;
    // Both rows open on their first card, so there is room to scroll to the left.
    for (auto scene : {GateSence::createScene(1, true), Game631GateSence::createScene(1)}) {
        h.run(scene);
        std::string name = h.runningName();
        plat::ListView* row = rowOf(h);
        float before = row->contentOffset().x;
        // Drops the event of running the scene itself, so any scene event found afterwards comes
        // from the drag.
        h.clearTrace();
        h.drag(70, 45, 30, 45);
        h.wait(2);
        EXPECT_EQ(h.runningName(), name);
        EXPECT_LT(row->contentOffset().x, before) << name << " did not scroll";
        EXPECT_TRUE(h.trace("scene").empty()) << name;
        EXPECT_EQ(clicks(h), 0) << name;
    }
}

// The second tap arrives before the first one's scene change has begun.
TEST_F(BrowseTest, TwoQuickTapsOpenOneStory) {
    SceneHarness h;
    h.run(Game631GateSence::createScene(1));
    plat::ListView* row = rowOf(h);
    // Both points are taken before the first touch, since that touch may already set the scene
    // change going.
    auto first = cardSpot(h, *row, 0), second = cardSpot(h, *row, 1);
    for (auto [x, y] : {first, second}) {
        h.press(x, y);
        h.release(x, y);
    }
    h.wait(1.1);
    EXPECT_EQ(h.runningName(), "Game631GameSence");
    // Both cards lead to the same scene class, so only the id tells that the first tap won.
    EXPECT_EQ(Game631GameSence::id, 1);
    EXPECT_EQ(countTrace(h, "scene", "name", "Game631GameSence"), 1);
    EXPECT_EQ(clicks(h), 1);
}

TEST_F(BrowseTest, StoryListsOpenCentredOnTheirStoryAsFarAsTheRowAllows) {
    SceneHarness h;
    struct Case {
        std::shared_ptr<plat::Scene> scene;
        size_t cards;
        long centred;
    };
    // Story 20 is index 19 of 36 and story 12 is index 11 of 24, both far enough from the ends to
    // reach the middle.
    Case cases[] = {{Game631GateSence::createScene(20), 36, 19},
                    {Game632GateSence::createScene(12), 24, 11}};
    for (Case& c : cases) {
        h.run(c.scene);
        plat::ListView* row = rowOf(h);
        EXPECT_EQ(row->itemCount(), c.cards);
        EXPECT_EQ(centredCard(*row), c.centred) << h.runningName();
    }
    // The last story cannot be centred, as nothing follows it; the row stops at its smallest
    // offset.
    h.run(Game631GateSence::createScene(36));
    EXPECT_EQ(rowOf(h)->contentOffset().x, rowOf(h)->minContainerOffset().x);
}

// A touch that begins anywhere and ends on the back button goes back; the back key too.
TEST_F(BrowseTest, BackReturnsAlongThePath) {
    struct Case {
        std::shared_ptr<plat::Scene> (*scene)();
        const char* parent;
        const char* transition;
    };
    // The lambdas capture nothing and so convert to plain function pointers. Each call builds a
    // fresh scene, which is needed because every case runs twice, once by touch and once by key.
    const Case cases[] = {
        {[] { return GateSence::createScene(1, true); }, "MenuSence", "fade"},
        {[] { return Game631GateSence::createScene(3); }, "GateSence", "flipx"},
        {[] { return Game632GateSence::createScene(3); }, "GateSence", "flipx"},
    };
    for (const Case& c : cases) {
        for (bool key : {false, true}) {
            SceneHarness h;
            h.run(c.scene());
            // Without this, the event of running the scene would be counted along with the one
            // from going back.
            h.clearTrace();
            if (key) {
                h.back();
            } else {
                // The touch starts away from the button and only its release lands there.
                h.press(50, 85);
                h.move(30, 40);
                h.release(10, 7);
            }
            h.wait(1.1);
            EXPECT_EQ(h.runningName(), c.parent);
            auto scenes = h.trace("scene");
            ASSERT_EQ(scenes.size(), 1u);
            EXPECT_EQ(scenes.front().get("transition"), c.transition);
            EXPECT_EQ(clicks(h), 1);
        }
    }
}

TEST_F(BrowseTest, SectionListMusicAndClicksFollowTheSoundSwitch) {
    for (bool soundOn : {true, false}) {
        GameUtil::isSoundOpen = soundOn;
        SceneHarness h;
        h.run(GateSence::createScene(1, true));
        auto music = h.trace("music");
        int plays = countTrace(h, "music", "file", "bgmusic_gate.mp3");
        EXPECT_EQ(plays, soundOn ? 1 : 0);
        if (soundOn) {
            // The last two music events are checked in order: the volume must be set to one half
            // before the looping track starts.
            ASSERT_GE(music.size(), 2u);
            EXPECT_EQ(music[music.size() - 2].get("action"), "volume");
            EXPECT_EQ(std::stod(music[music.size() - 2].get("volume")), 0.5);
            EXPECT_EQ(music.back().get("loop"), "true");
        }
        auto [x, y] = cardSpot(h, *rowOf(h), 0);
        h.tap(x, y);
        EXPECT_EQ(clicks(h), soundOn ? 1 : 0);
        // The chosen section is stored whether or not the sound is on.
        EXPECT_EQ(h.settings().getInt("savedItemNo", 0), 1);
    }
}

// Without pictures, texts or database every browsing scene still builds, runs and goes on.
TEST_F(BrowseTest, ScenesBuildAndRunWithoutAssets) {
    HarnessOptions options;
    options.assetsDir = "";
    SceneHarness h(options);
    ASSERT_TRUE(startApp(h));
    h.tap(50, 23);
    h.wait(1.1);
    // The list of scenes is built in full before the first one is shown. 36 is the last story of
    // its list, while 99 lies beyond the 24 cards of the other.
    for (auto scene : {GateSence::createScene(3, true), Game631GateSence::createScene(36),
                       Game632GateSence::createScene(99)}) {
        h.engine().director().replaceScene(scene, plat::Transition::Fade);
        h.wait(1.1);
        ASSERT_NE(rowOf(h), nullptr);
        // The tap and the back key come before the next wait, so the scene has to cope with both
        // in quick succession.
        h.tap(50, 45);
        h.back();
        h.wait(1.1);
    }
    // Going back from these scenes must lead to another scene and not end the app.
    EXPECT_FALSE(h.ended());
}

}  // namespace
}  // namespace plimo::test
