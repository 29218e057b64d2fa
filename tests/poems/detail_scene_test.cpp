/*
 * Opens poems in the detail scene under a test harness and checks what is shown, played and
 * stored. A test writes its library before opening a scene, then acts through taps, direct calls
 * or the back key, and waits for the change of scene to finish. Results are read from the running
 * scene, from the harness's trace of voices, effects and scenes, and from the settings. The stored
 * search and its position, counted from 1, decide which poem follows, so tests of next and
 * previous store a search first.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/audio/audio.h"
#include "platform/core/label.h"
#include "platform/core/sprite.h"
#include "platform/storage/settings.h"
#include "platform/widgets/button.h"
#include "platform/widgets/scroll_view.h"
#include "player/Game630PlaySetSence.h"
#include "poem_fixture.h"
#include "poems/Game630DetailSence.h"
#include "poems/Game630SearchSence.h"
#include "support/shot.h"

namespace plimo::test {
namespace {

// Shared ground for the scene tests. The assets folder is a constructor argument so that a derived
// fixture can supply recordings of its own.
class DetailScene : public ::testing::Test {
  protected:
    explicit DetailScene(const std::string& assets = PLIMO_TEST_ASSETS)
        : h_(HarnessOptions{{480, 800}, assets}) {}

    // The pointer is null when another kind of scene is running, and it belongs to the harness's
    // scene, so it should not be used once a change of scene has been waited for.
    Game630DetailSence* open(int id) {
        h_.run(Game630DetailSence::createScene(id));
        return h_.running<Game630DetailSence>();
    }
    // Taps go to the node's place on the screen, in percent of the window, so they pass through
    // touch handling rather than calling the button's handler.
    void tapNode(const plat::Node& n) {
        auto [x, y] = h_.percentOf(n);
        h_.tap(x, y);
    }
    // Finds a sprite by the file its texture came from. A sprite may have no texture, hence the
    // check before key(). The result is null when nothing matches, so callers assert on it before
    // tapping.
    plat::Sprite* picture(const std::string& file) {
        auto found = h_.findAll<plat::Sprite>(
            [&](plat::Sprite& s) { return s.texture() && s.texture()->key() == file; });
        return found.empty() ? nullptr : found.front();
    }
    // The offset that lines up the upper edges of text and view. A view 400 high over a text 1000
    // high gives -600, and equal heights give 0.
    static float topOffset(plat::ScrollView& area) {
        return area.viewSize().height - area.innerContainerSize().height;
    }

    // Members are built in the order they are declared, so the sound setting is in place before
    // the harness starts and outlasts it.
    SoundSwitch sound_{true};
    SceneHarness h_;
};

TEST_F(DetailScene, ShowsThePoemWithEachHashAsABlankLineAndTheTranslationFirst) {
    writeLibrary();
    auto* d = open(5);
    ASSERT_NE(d, nullptr);
    EXPECT_NE(h_.findLabel("静夜思"), nullptr);
    EXPECT_NE(h_.findLabel("李白"), nullptr);
    EXPECT_EQ(d->poemLabel()->string(), "床前明月光\n\n疑是地上霜");
    EXPECT_EQ(d->tabLabel()->string(), "\n译文五");
    EXPECT_FLOAT_EQ(d->tabArea()->contentOffset().y, topOffset(*d->tabArea()));
    // The trace records which file was asked for, so the name built from the poem's voice field
    // can be checked here.
    auto voices = h_.trace("voice");
    ASSERT_FALSE(voices.empty());
    EXPECT_EQ(voices.front().get("file"), "gushici/jys.mp3");
}

// A poem of any length scrolls to its last line, at both window sizes; so does a long note.
TEST(DetailSceneLongTexts, TheTextAreasAreAsTallAsTheirTexts) {
    // Every "#" becomes a line break and a blank line, so 400 verses and the last one take at
    // least 801 lines. The long note sits in the translation's field, which is the tab shown
    // first, so no tap is needed to measure it.
    std::string poem, note;
    for (int i = 1; i <= 400; ++i) poem += "第" + std::to_string(i) + "句诗长长的一句#";
    poem += "最后一句";
    for (int i = 0; i < 300; ++i) note += "很长很长的一段注释。";
    for (plat::Size size : {plat::Size{480, 800}, plat::Size{720, 1280}}) {
        SCOPED_TRACE(size.height);
        SoundSwitch sound{true};
        SceneHarness h(HarnessOptions{size, PLIMO_TEST_ASSETS});
        writePoemDb(poemDbPath(), kAuthors, {{1, "长诗", 101, poem, "long", note, "注", "赏"}});
        h.run(Game630DetailSence::createScene(1));
        auto* d = h.running<Game630DetailSence>();
        ASSERT_NE(d, nullptr);
        for (auto [area, label] :
             {std::pair{d->poemArea(), d->poemLabel()}, std::pair{d->tabArea(), d->tabLabel()}}) {
            // The label is drawn scaled, so its text height counts only after multiplying by the
            // scale; comparing the unscaled height would measure something other than what is on
            // screen.
            EXPECT_GE(area->innerContainerSize().height,
                      label->textSize().height * label->scaleY());
        }
        // Scrolled to the end, the last line is drawn at the bottom of the poem's view.
        plat::ScrollView* area = d->poemArea();
        area->setContentOffset(area->minContainerOffset());
        TempDir dir;
        // A frame has to pass after the offset is set, or the picture would still show the earlier
        // position.
        h.frames(1);
        ASSERT_TRUE(h.shot(dir / "end.png"));
        Shot shot(dir / "end.png");
        ASSERT_TRUE(shot.ok());
        plat::Rect view = area->worldBoundingBox();
        EXPECT_GT(shot.darkPixels(static_cast<int>(view.minX()), static_cast<int>(view.minY()),
                                  static_cast<int>(view.maxX()), static_cast<int>(view.midY())),
                  50)
            << "text at the bottom of the view";
    }
}

TEST_F(DetailScene, TitleSizeFollowsItsByteLength) {
    // Both sides of each size limit: up to 12 bytes gives 90, 13 to 27 gives 70, 28 to 48 gives
    // 50, and 49 gives 40. These are bytes and not characters, so a title of five Chinese
    // characters, 15 bytes in UTF-8, already falls to 70.
    const std::pair<size_t, float> cases[] = {{12, 90}, {13, 70}, {27, 70},
                                              {28, 50}, {48, 50}, {49, 40}};
    std::vector<FixturePoem> poems;
    for (const auto& [bytes, size] : cases)
        poems.push_back({static_cast<int>(bytes), std::string(bytes, 't'), 101});
    writePoemDb(poemDbPath(), kAuthors, poems);
    for (const auto& [bytes, size] : cases) {
        SCOPED_TRACE(bytes);
        open(static_cast<int>(bytes));
        auto* title = h_.findLabel(std::string(bytes, 't'));
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->fontSize(), size);
        const bool wraps = bytes >= 49;
        EXPECT_EQ(title->dimensions(), wraps ? plat::Size(800, 150) : plat::Size());
    }
}

TEST_F(DetailScene, EveryTabShowsItsTextFromTheTop) {
    writeLibrary();
    auto* d = open(5);
    const std::string texts[] = {"\n译文五", "\n注释五", "\n赏析五", "\n李白，字太白"};
    // The translation, tag 1, is on show at the start, so beginning with 3 makes every tap a real
    // change of tab.
    for (int tag : {3, 1, 4, 2}) {
        SCOPED_TRACE(tag);
        // Moves the text 300 away from its top first, so that a tap that changed the text but kept
        // the offset would fail below.
        d->tabArea()->setContentOffset({0, topOffset(*d->tabArea()) + 300});
        auto tabs = h_.findAll<plat::Button>([tag](plat::Button& b) { return b.tag() == tag; });
        ASSERT_EQ(tabs.size(), 1u);
        tapNode(*tabs.front());
        EXPECT_EQ(d->tabLabel()->string(), texts[tag - 1]);
        EXPECT_FLOAT_EQ(d->tabArea()->contentOffset().y, topOffset(*d->tabArea()));
    }
}

struct Walk {
    std::string author, verse;  // the stored search
    int stored;
    bool next;
    int position, id;  // stored and opened afterwards
};

TEST_F(DetailScene, NextAndPreviousWalkTheStoredResultsWrappingAndStoreThePosition) {
    writeLibrary();  // the empty search lists 2, 3, 4, 5, 7, 8, 9
    // Stored positions outside the list are covered too. With seven results, 99 counts as the
    // last: next wraps to 1 and previous gives 6, which is poem 8. Next from 0 gives 1, and
    // previous from -4 gives 7. A single result leads back to itself in both directions.
    const Walk cases[] = {
        {"", "", 3, true, 4, 5},        {"", "", 7, true, 1, 2},   {"", "", 99, true, 1, 2},
        {"", "", 0, true, 1, 2},        {"", "", 3, false, 2, 3},  {"", "", 1, false, 7, 9},
        {"", "", 99, false, 6, 8},      {"", "", -4, false, 7, 9}, {"杜甫", "国", 1, true, 1, 2},
        {"杜甫", "国", 1, false, 1, 2},
    };
    // The same walks run before and after the index is added, since the order of results must not
    // depend on it.
    for (bool indexed : {false, true}) {
        if (indexed) addSearchIndex();
        for (const auto& c : cases) {
            SCOPED_TRACE(std::to_string(c.stored) + (c.next ? " next" : " previous") + " " +
                         c.author + (indexed ? " with the index" : ""));
            // Stored anew for each case, because the step before it has overwritten the position.
            storeSearch(h_, c.author, "", c.verse, c.stored);
            // Poem 7 is opened whatever the stored position is, which shows that the step starts
            // from that position and not from the poem on screen.
            auto* d = open(7);
            c.next ? d->changeToNextSence() : d->changeToPrevSence();
            h_.wait(1.5);
            ASSERT_NE(h_.running<Game630DetailSence>(), nullptr);
            EXPECT_EQ(Game630DetailSence::shiCiId, c.id);
            EXPECT_EQ(h_.settings().getInt("game630_userSelectItemIndex", 0), c.position);
        }
    }
}

TEST_F(DetailScene, NextWhenTheStoredSearchFindsNothingReturnsToTheSearch) {
    writeLibrary();
    storeSearch(h_, "nobody", "", "", 2);
    open(5)->changeToNextSence();
    h_.wait(1.5);
    EXPECT_NE(h_.running<Game630SearchSence>(), nullptr);
    // The position keeps its old value when there is nothing to step to.
    EXPECT_EQ(h_.settings().getInt("game630_userSelectItemIndex", 0), 2);
}

TEST_F(DetailScene, AMissingPoemShowsEmptyTextsAndASilentPlayer) {
    writeLibrary();
    auto* d = open(404);
    EXPECT_EQ(d->poemLabel()->string(), "");
    // The tab's text begins with a line break of its own, which remains when the poem has no text.
    EXPECT_EQ(d->tabLabel()->string(), "\n");
    EXPECT_EQ(d->voice().voiceId(), plat::Audio::kInvalidId);
    auto* play = picture("game630_detail_btn_pause.png");
    ASSERT_NE(play, nullptr);
    tapNode(*play);  // no track: nothing happens
    EXPECT_EQ(d->voice().voiceId(), plat::Audio::kInvalidId);
}

TEST_F(DetailScene, BackAndThePlayModeSceneComeBackAlongTheirPaths) {
    writeLibrary();
    open(5);
    h_.clearTrace();
    auto* playMode = picture("game630_detail_btn_set.png");
    ASSERT_NE(playMode, nullptr);
    tapNode(*playMode);
    h_.wait(1.5);
    ASSERT_NE(h_.running<Game630PlaySetSence>(), nullptr);
    h_.back();
    h_.wait(1.5);
    ASSERT_NE(h_.running<Game630DetailSence>(), nullptr);
    EXPECT_EQ(Game630DetailSence::shiCiId, 5);
    h_.back();
    h_.wait(1.5);
    EXPECT_NE(h_.running<Game630SearchSence>(), nullptr);
    for (const auto& e : h_.trace("scene")) EXPECT_EQ(e.get("transition"), "fade");
}

// The assets with a short reading of poem 5, made before the harness that uses them.
struct ShortReading {
    PoemAssets assets{{"jys"}};
};

// Base classes are built in the order listed, so the assets exist when their path is handed to
// DetailScene. With the two bases swapped, path() would be called on an object not yet built.
class DetailSceneWithTrack : private ShortReading, public DetailScene {
  protected:
    DetailSceneWithTrack() : DetailScene(assets.path()) {}
};

TEST_F(DetailSceneWithTrack, GoingOnAtTheEndOfTheLastResultOpensTheFirst) {
    writeLibrary();
    storeSearch(h_, "", "", "月", 3);  // 3, 4, 5: poem 5 is the last
    // With this play type the scene goes on to the next result when the reading ends. The stored
    // position 3 is the last of three, so it wraps to 1, poem 3.
    h_.settings().setInt("game630_user_selected_play_type", 2);
    auto* d = open(5);
    ASSERT_NE(d->voice().voiceId(), plat::Audio::kInvalidId);
    h_.clearTrace();
    // Long enough for the whole reading, plus the time for the change of scene.
    h_.wait(PoemAssets::kTrackSeconds + 1.5);
    EXPECT_EQ(scenesStarted(h_), std::vector<std::string>{"Game630DetailSence"});
    EXPECT_EQ(Game630DetailSence::shiCiId, 3);
    EXPECT_EQ(h_.settings().getInt("game630_userSelectItemIndex", 0), 1);
}

TEST_F(DetailSceneWithTrack, TwoQuickTapsOnNextOpenOneSceneAndStopTheReading) {
    writeLibrary();
    storeSearch(h_, "", "", "", 4);
    ASSERT_NE(open(5)->voice().voiceId(), plat::Audio::kInvalidId);
    auto* next = picture("game630_detail_btn_next.png");
    ASSERT_NE(next, nullptr);
    h_.clearTrace();
    auto [x, y] = h_.percentOf(*next);
    for (int i = 0; i < 2; ++i) {  // both before the next frame
        h_.press(x, y);
        h_.release(x, y);
    }
    h_.wait(1.5);
    EXPECT_EQ(h_.trace("effect").size(), 1u);
    auto stops = h_.trace("voice");
    EXPECT_TRUE(
        std::any_of(stops.begin(), stops.end(), [](auto& e) { return e.get("action") == "stop"; }));
    EXPECT_EQ(scenesStarted(h_), std::vector<std::string>{"Game630DetailSence"});
    // One step from position 4 gives 5, poem 7. Had both taps counted, position 6 and poem 8 would
    // be stored.
    EXPECT_EQ(Game630DetailSence::shiCiId, 7);
    EXPECT_EQ(h_.settings().getInt("game630_userSelectItemIndex", 0), 5);
}

TEST_F(DetailScene, TwoQuickTapsOnThePlayModeButtonOpenOnePlayModeScene) {
    writeLibrary();
    open(5);
    auto* playMode = picture("game630_detail_btn_set.png");
    ASSERT_NE(playMode, nullptr);
    auto [x, y] = h_.percentOf(*playMode);
    // Cleared after opening, so that the counts below cover what the two taps caused and not the
    // first scene.
    h_.clearTrace();
    for (int i = 0; i < 2; ++i) {  // both before the next frame
        h_.press(x, y);
        h_.release(x, y);
    }
    h_.wait(1.5);
    EXPECT_EQ(scenesStarted(h_), std::vector<std::string>{"Game630PlaySetSence"});
    EXPECT_EQ(h_.trace("effect").size(), 1u);
}

}  // namespace
}  // namespace plimo::test
