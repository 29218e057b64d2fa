/*
 * Plays stories of two collections on a virtual clock and checks the player's bar, voice track,
 * disc, slider and scene changes. Most tests are parameterised by a Collection, which hides the
 * concrete player class behind its base type; each opens a story, taps or waits, and compares the
 * widgets with the trace of voice, effect and scene events. The tracks are short tones, so a test
 * can wait for the end of a story. Separate tests cover unplayable tracks, missing texts, the
 * layout at two window sizes, and the time and percent arithmetic.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include <memory>
#include <string>
#include <vector>

#include "app/SliderEx.h"
#include "browse/Game631GateSence.h"
#include "browse/Game632GateSence.h"
#include "platform/actions/action.h"
#include "platform/core/label.h"
#include "platform/engine.h"
#include "platform/storage/settings.h"
#include "platform/storage/text_table.h"
#include "player/Game631GameSence.h"
#include "player/Game632GameSence.h"
#include "player_fixture.h"

namespace plimo::test {
namespace {

using Audio = plat::Audio;

// One story collection as the tests see it.
struct Collection {
    std::string name;  // "game631"
    int count;
    std::shared_ptr<plat::Scene> (*scene)(int id);
    int* id;
    // Lets shared tests reach either player as a StoryGameSence; the lambdas below name the
    // concrete class.
    StoryGameSence* (*running)(SceneHarness&);
    std::string list;  // the story list's class
    std::shared_ptr<plat::Scene> (*listScene)(int id);
    int* listId;
};

// The counts matter for wrapping: after story 36 here, or 24 in the other collection, comes story
// 1.
const Collection kStratagem{
    "game631",
    36,
    Game631GameSence::createScene,
    &Game631GameSence::id,
    [](SceneHarness& h) -> StoryGameSence* { return h.running<Game631GameSence>(); },
    "Game631GateSence",
    Game631GateSence::createScene,
    &Game631GateSence::itemId};
const Collection kFilial{
    "game632",
    24,
    Game632GameSence::createScene,
    &Game632GameSence::id,
    [](SceneHarness& h) -> StoryGameSence* { return h.running<Game632GameSence>(); },
    "Game632GateSence",
    Game632GateSence::createScene,
    &Game632GateSence::itemId};

void PrintTo(const Collection& c, std::ostream* os) { *os << c.name; }

class StoryPlayer : public ::testing::TestWithParam<Collection> {
  protected:
    // The texts are loaded here, before a test opens its first scene, as the scenes take their
    // titles and paragraphs from them.
    explicit StoryPlayer(Tracks tracks = Tracks::Short, bool withTexts = true)
        : assets_(tracks, withTexts), h_(HarnessOptions{{480, 800}, assets_.path()}) {
        loadTexts(h_);
    }

    const Collection& c() const { return GetParam(); }
    std::string picture(const std::string& suffix) const { return c().name + suffix; }
    // Call it before open, as the tests here do, so that the mode is in place when the track ends.
    void setPlayType(int mode) {
        h_.settings().setInt(c().name + "_user_selected_play_type", mode);
    }
    // The result belongs to the running scene. After a scene change, ask player() again instead of
    // keeping the old pointer.
    StoryGameSence* open(int id) {
        h_.run(c().scene(id));
        return player();
    }
    StoryGameSence* player() { return c().running(h_); }
    void tap(const plat::Node* control) {
        auto [x, y] = h_.percentOf(*control);
        h_.tap(x, y);
    }
    // Waits past the end of the track and the 1 s transition that may follow.
    void playToEnd() { h_.wait(PlayerAssets::kTrackSeconds + 1.5); }

    // The order counts: the switch is on before a scene can open, and the assets exist before the
    // harness is given their path.
    SoundSwitch sound_{true};
    PlayerAssets assets_;
    SceneHarness h_;
};

TEST_P(StoryPlayer, OpeningPlaysTheStoryAndRemembersIt) {
    StoryGameSence* p = open(5);
    ASSERT_NE(p, nullptr);
    auto starts = voiceEvents(h_, "start");
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].get("file"), p->getVoiceFile("5"));
    // The default 1 differs from 5, so a story that was not saved would fail here.
    EXPECT_EQ(h_.settings().getInt("itemId_" + c().name, 1), 5);
    EXPECT_TRUE(shows(*p->bar().playPause, picture("_detail_btn_pause.png")));
    EXPECT_GT(p->bar().disc->numberOfRunningActions(), 0u);
    // The time label stays empty until a tick has seen the duration.
    EXPECT_EQ(p->bar().time->string(), "");
    // 1.3 of 4 seconds is 32.5 %, within the 27..33 allowed, and the label drops the fraction and
    // shows one second.
    h_.wait(1.3);
    EXPECT_EQ(p->bar().time->string(), "00:01 / 00:04");
    EXPECT_NEAR(p->bar().slider->getPercent(), 30, 3);
}

TEST_P(StoryPlayer, PlayModeNextWrapsFromTheLastStoryToTheFirst) {
    setPlayType(kPlayNext);
    // Opens the last story, so the step to the next one has to wrap to 1.
    open(c().count);
    playToEnd();
    StoryGameSence* p = player();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(*c().id, 1);
    // The default 0 is no story id, so reading 1 proves that the wrapped story was saved as well.
    EXPECT_EQ(h_.settings().getInt("itemId_" + c().name, 0), 1);
    EXPECT_EQ(voiceEvents(h_, "start").back().get("file"), p->getVoiceFile("1"));
}

TEST_P(StoryPlayer, PlayModeRepeatReplaysTheStoryInANewScene) {
    setPlayType(kRepeatItem);
    // Kept for comparison only. The scene behind it may be gone once the track has ended, so it
    // must not be dereferenced later.
    StoryGameSence* first = open(7);
    playToEnd();
    StoryGameSence* second = player();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(*c().id, 7);
    auto starts = voiceEvents(h_, "start");
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(starts[0].get("file"), starts[1].get("file"));
}

// Play once, and any stored value other than 1 or 2, ends in the same scene, ready to play again.
TEST_P(StoryPlayer, PlayOnceAndUnknownModesStopWithThePlayPicture) {
    for (int stored : {0, 5, -1}) {
        SCOPED_TRACE(stored);
        setPlayType(stored);
        StoryGameSence* p = open(3);
        playToEnd();
        // The same pointer means that no new scene was opened at the end of the track.
        ASSERT_EQ(player(), p);
        EXPECT_TRUE(p->voice().voiceStopped());
        EXPECT_EQ(p->voice().voiceId(), Audio::kInvalidId);
        EXPECT_TRUE(shows(*p->bar().playPause, picture("_detail_btn_play.png")));
        // The position returns to zero while the known duration stays in the label.
        EXPECT_EQ(p->bar().time->string(), "00:00 / 00:04");
        EXPECT_EQ(p->bar().slider->getPercent(), 0);
        EXPECT_EQ(p->bar().disc->numberOfRunningActions(), 0u);

        // Drops the start made by opening the story, so that the count below belongs to the tap
        // alone.
        h_.clearTrace();
        tap(p->bar().playPause);
        EXPECT_EQ(voiceEvents(h_, "start").size(), 1u);
        EXPECT_TRUE(shows(*p->bar().playPause, picture("_detail_btn_pause.png")));
        EXPECT_NE(p->voice().voiceId(), Audio::kInvalidId);
    }
}

TEST_P(StoryPlayer, PlayPauseTogglesTrackPictureAndDisc) {
    StoryGameSence* p = open(2);
    // The id is read once and used throughout: resuming must continue this track, not start
    // another under a new id.
    const int id = p->voice().voiceId();
    tap(p->bar().playPause);
    EXPECT_EQ(plat::audio().state(id), Audio::State::Paused);
    EXPECT_TRUE(shows(*p->bar().playPause, picture("_detail_btn_play.png")));
    EXPECT_EQ(p->bar().disc->numberOfRunningActions(), 0u);
    // The clock runs on for a second while this position has to stand still, which tells a true
    // pause from a mere change of picture.
    const float pausedAt = plat::audio().currentTime(id);
    h_.wait(1);
    EXPECT_FLOAT_EQ(plat::audio().currentTime(id), pausedAt);
    tap(p->bar().playPause);
    EXPECT_EQ(plat::audio().state(id), Audio::State::Playing);
    EXPECT_TRUE(shows(*p->bar().playPause, picture("_detail_btn_pause.png")));
    EXPECT_GT(p->bar().disc->numberOfRunningActions(), 0u);
}

TEST_P(StoryPlayer, SeekWhilePausedMovesThePositionAndStaysPaused) {
    StoryGameSence* p = open(4);
    // Until a tick has seen the duration, a release does not seek, and the test would have nothing
    // to check.
    h_.wait(0.5);  // the duration is known
    tap(p->bar().playPause);
    const int id = p->voice().voiceId();
    auto [x, y] = h_.percentOf(*p->bar().slider);  // the middle of the bar: 50 %
    h_.press(x, y);
    // The touch is held for a while, and the wait after the release lets the bar pick up the new
    // position. Half of the 4-second track is 2.0, shown as 00:02.
    h_.wait(0.3);
    h_.release(x, y);
    h_.wait(0.15);
    EXPECT_EQ(plat::audio().state(id), Audio::State::Paused);
    EXPECT_NEAR(plat::audio().currentTime(id), 2.0, 0.1);
    EXPECT_TRUE(p->voice().progressFollows());
    EXPECT_EQ(p->bar().time->string(), "00:02 / 00:04");
}

// A touch that begins on a button of the bar is the button's, even where the slider's generous
// area reaches over the button's top edge.
TEST_P(StoryPlayer, TheSliderLeavesTouchesOnTheButtonsToThem) {
    auto buttons = [](StoryGameSence& p) {
        const auto& b = p.bar();
        return std::vector<const plat::Node*>{b.back, b.previous, b.playPause, b.next, b.playMode};
    };
    // Some of these buttons lead to another scene, so each one is tried in a newly opened player
    // and its pointer is fetched again from that player.
    for (size_t i = 0; i < 5; ++i) {
        StoryGameSence* p = open(4);
        h_.wait(0.5);  // the duration is known, so a slider touch would seek
        const plat::Node* button = buttons(*p)[i];
        plat::Rect box = button->worldBoundingBox();
        // One pixel below the button's upper edge, the strip where the two areas can overlap. The
        // divisors turn pixels of the 480 x 800 window into percentages.
        h_.tap(box.midX() / 4.8f, (box.maxY() - 1) / 8.f);
        EXPECT_TRUE(voiceEvents(h_, "seek").empty()) << "button " << i;
    }
}

TEST_P(StoryPlayer, ReleaseBeforeTheDurationIsKnownDoesNotSeek) {
    StoryGameSence* p = open(4);
    // A negative duration stands for one not yet known. No frame may run between open and this
    // check, or a tick could fill it in.
    ASSERT_LT(p->voice().duration(), 0);  // no tick has asked for it yet
    auto [x, y] = h_.percentOf(*p->bar().slider);
    h_.press(x, y);
    h_.release(x, y);
    EXPECT_TRUE(voiceEvents(h_, "seek").empty());
    // The release must hand the slider back to the track even though it caused no seek; otherwise
    // the label would stay empty in the check below.
    EXPECT_TRUE(p->voice().progressFollows());
    h_.wait(1.3);
    EXPECT_EQ(p->bar().time->string(), "00:01 / 00:04");
}

TEST_P(StoryPlayer, HeldSliderIsNotFollowedUntilReleased) {
    StoryGameSence* p = open(4);
    h_.wait(0.5);
    const auto box = p->bar().slider->worldBoundingBox();
    const plat::Size win = plat::winSize();
    // The touch lands at 80 % of the bar, far from the track's place at about half a second, so
    // following the track would visibly move the thumb.
    const float x = (box.minX() + box.size.width * 0.8f) / win.width * 100;
    const float y = box.midY() / win.height * 100;
    h_.press(x, y);
    h_.frames(1);
    const int held = p->bar().slider->getPercent();
    const std::string shown = p->bar().time->string();
    // The track plays on for a second under the held thumb; neither the percent nor the label may
    // move with it.
    h_.wait(1);
    EXPECT_FALSE(p->voice().progressFollows());
    EXPECT_EQ(p->bar().slider->getPercent(), held);
    EXPECT_EQ(p->bar().time->string(), shown);
    h_.release(x, y);
    h_.wait(0.15);
    EXPECT_TRUE(p->voice().progressFollows());
    // The release seeks to about 3.2 seconds, so the label has to differ from the one frozen
    // during the hold.
    EXPECT_NE(p->bar().time->string(), shown);
}

TEST_P(StoryPlayer, NextAndPreviousWrapAround) {
    struct Case {
        int from, expected;
        bool next;
    };
    // The first two cases wrap at either end of the collection and the last two step within it.
    for (const Case& k : {Case{c().count, 1, true}, Case{1, c().count, false}, Case{5, 6, true},
                          Case{5, 4, false}}) {
        SCOPED_TRACE(k.from);
        StoryGameSence* p = open(k.from);
        // The opening left its own events, and the checks below expect exactly one stop and one
        // click from the tap.
        h_.clearTrace();
        tap(k.next ? p->bar().next : p->bar().previous);
        h_.wait(1.2);
        ASSERT_NE(player(), nullptr);
        EXPECT_NE(player(), p);
        EXPECT_EQ(*c().id, k.expected);
        EXPECT_EQ(voiceEvents(h_, "stop").size(), 1u);
        EXPECT_EQ(h_.trace("effect").size(), 1u);  // the click sound, with the switch on
    }
}

// Two touches on next before the scene changes open one story.
TEST_P(StoryPlayer, TwoQuickTapsOnNextOpenOneStory) {
    StoryGameSence* p = open(8);
    // The centre in window pixels, the unit that the engine's touch takes. It is worked out before
    // the first touch, so the loop does not need the button again.
    const plat::Vec2 at = p->bar().next->worldBoundingBox().origin +
                          plat::Vec2{p->bar().next->worldBoundingBox().size.width / 2,
                                     p->bar().next->worldBoundingBox().size.height / 2};
    // Both taps go straight to the engine with no frame between them, so the second arrives while
    // the first player is still there.
    for (int i = 0; i < 2; ++i) {
        h_.engine().touch(plat::TouchPhase::Began, at);
        h_.engine().touch(plat::TouchPhase::Ended, at);
    }
    h_.wait(1.5);
    // A second step would have opened story 10.
    EXPECT_EQ(*c().id, 9);
    EXPECT_EQ(h_.trace("scene").size(), 2u);  // the first scene and one more
}

TEST_P(StoryPlayer, SoundOffShowsTheGreyPictureAndStaysSilent) {
    // Takes the place of the fixture's switch for this test and must come before open, since the
    // player picks its picture and decides about playing when it opens.
    SoundSwitch off(false);
    StoryGameSence* p = open(6);
    EXPECT_TRUE(shows(*p->bar().playPause, picture("_detail_btn_play_gary.png")));
    // The tap must have no effect either: no track, no click and no turning disc.
    tap(p->bar().playPause);
    h_.wait(0.5);
    EXPECT_TRUE(h_.trace("voice").empty());
    EXPECT_TRUE(h_.trace("effect").empty());
    EXPECT_EQ(p->bar().time->string(), "");
    EXPECT_EQ(p->bar().disc->numberOfRunningActions(), 0u);
}

// The list's card opens the player; back stops the track and returns, with the downward tile
// fade, to the list centred on the story.
TEST_P(StoryPlayer, ListOpensThePlayerAndBackReturnsToTheListOnTheStory) {
    h_.run(c().listScene(11));
    h_.tap(50, 45);  // the centred card
    h_.wait(1.2);
    StoryGameSence* p = player();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(*c().id, 11);
    tap(p->bar().back);
    // Checked before the wait, so the track has to stop at the tap and not when the transition is
    // over.
    EXPECT_EQ(voiceEvents(h_, "stop").size(), 1u);
    h_.wait(1.2);
    // List, player and list again make three entries. The size is asserted because the last is
    // read by index.
    auto scenes = h_.trace("scene");
    ASSERT_EQ(scenes.size(), 3u);
    EXPECT_EQ(scenes[2].get("transition"), "fadedown");
    EXPECT_EQ(h_.runningName(), c().list);
    EXPECT_EQ(*c().listId, 11);
}

TEST_P(StoryPlayer, PlayModeButtonOpensThePlayModeSceneForTheStory) {
    StoryGameSence* p = open(12);
    tap(p->bar().playMode);
    // The track stops at the tap, before the new scene is up.
    EXPECT_EQ(voiceEvents(h_, "stop").size(), 1u);
    h_.wait(1.2);
    EXPECT_EQ(h_.runningName(),
              c().name == "game631" ? "Game631PlaySetSence" : "Game632PlaySetSence");
}

// Title characters and pinyin syllables are spread over 4 places (3 in the stratagem player);
// any other count stacks them at the left edge.
TEST_P(StoryPlayer, TitleRowPlacesCharactersUnderTheirSyllables) {
    struct Case {
        std::string title, pinyin;
        std::vector<std::string> characters;
        std::vector<int> xs;  // percent of the width, the same for the syllables
    };
    const bool stratagem = c().name == "game631";
    // Five bytes hold one whole three-byte character and the first two bytes of the next. The
    // player must drop the broken rest, so the last case expects one character.
    const std::string cut = std::string("\xe6\x96\xb9\xe5\x9c\x86").substr(0, 5);  // 方 + 2 bytes
    const Case cases[] = {
        {"瞒天 过海", "mán tiān guò hǎi", {"瞒", "天", "过", "海"}, {29, 43, 57, 71}},
        {"围魏救",
         "wéi wèi jiù",
         {"围", "魏", "救"},
         stratagem ? std::vector{35, 50, 65} : std::vector{0, 0, 0}},
        {cut, "fāng", {"方"}, {0}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.title);
        auto& texts = h_.engine().texts();
        // Replaces the title and pinyin of story 2 and has to come before open(2), which builds
        // the labels from them. The space in the first title must not count as a character: five
        // code points give four entries.
        ASSERT_TRUE(texts.loadXml("<plist><dict><key>" + c().name + "_2_title</key><string>" +
                                  k.title + "</string><key>" + c().name + "_2_py</key><string>" +
                                  k.pinyin + "</string></dict></plist>"));
        StoryGameSence* p = open(2);
        const auto titleMap = p->getTitleCnMap();
        ASSERT_EQ(titleMap.size(), k.characters.size());
        std::vector<std::string> syllables;
        split(k.pinyin, " ", syllables);
        for (size_t i = 0; i < k.characters.size(); ++i) {
            // The map's keys start at 1, one ahead of the loop index.
            EXPECT_EQ(titleMap.at(static_cast<int>(i) + 1), k.characters[i]);
            // A character and its syllable are checked against the same x, which is what keeps
            // them in one column.
            for (const std::string& text : {k.characters[i], syllables[i]}) {
                plat::Label* label = h_.findLabel(text);
                ASSERT_NE(label, nullptr) << text;
                EXPECT_NEAR(label->position().x / plat::winSize().width * 100, k.xs[i], 0.01);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BothCollections, StoryPlayer, ::testing::Values(kStratagem, kFilial),
                         [](const auto& param) { return param.param.name; });

// A track that cannot be played leaves a turning disc and a player bar that does nothing.
TEST(StoryPlayerBadTracks, MissingOrBrokenTrackTurnsTheDiscAndPlayDoesNothing) {
    // Each pass builds its own assets and harness, so nothing from the missing track carries over
    // to the broken one.
    for (Tracks tracks : {Tracks::Missing, Tracks::Broken}) {
        SoundSwitch on(true);
        PlayerAssets assets(tracks);
        SceneHarness h(HarnessOptions{{480, 800}, assets.path()});
        loadTexts(h);
        h.run(Game631GameSence::createScene(9));
        auto* p = h.running<Game631GameSence>();
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->voice().voiceId(), Audio::kInvalidId);
        // A track that failed to start has no id, yet it does not count as stopped; that state
        // belongs to a track that reached its end.
        EXPECT_FALSE(p->voice().voiceStopped());
        auto [x, y] = h.percentOf(*p->bar().playPause);
        h.tap(x, y);
        h.wait(1);
        EXPECT_GT(p->bar().disc->numberOfRunningActions(), 0u);
        EXPECT_EQ(p->bar().slider->getPercent(), 0);
        EXPECT_EQ(p->bar().time->string(), "");
        EXPECT_EQ(h.trace("voice").size(), 1u);  // the one failed start
    }
}

// Labels that show more than numbers and the indents of paragraphs.
int wordyLabels(SceneHarness& h) {
    // An empty label or one such as "12" adds 0 and one with a letter adds 1. A filled time label
    // would count too because of its colon, so count before the time is shown.
    int n = 0;
    for (plat::Label* label : h.findAll<plat::Label>())
        n += label->string().find_first_not_of(" 0123456789") != std::string::npos;
    return n;
}

TEST(StoryPlayerTexts, MissingTextsGiveEmptyPanels) {
    SoundSwitch on(true);
    for (bool withTexts : {true, false}) {
        PlayerAssets assets(Tracks::Short, withTexts);
        SceneHarness h(HarnessOptions{{480, 800}, assets.path()});
        loadTexts(h);
        // Both scenes are created before either runs, and each is counted right after it opens.
        for (auto scene : {Game631GameSence::createScene(1), Game632GameSence::createScene(1)}) {
            h.run(scene);
            if (withTexts)
                EXPECT_GT(wordyLabels(h), 3);
            else
                EXPECT_EQ(wordyLabels(h), 0);
        }
    }
}

// The stratagem story line shares the player bar's row with the play-mode button and the time
// label; the collection's longest line stands clear of both at either window size.
TEST(StoryPlayerLayout, StoryLineStandsClearOfThePlayModeButtonAndTheTimeLabel) {
    // With the sound off no track runs, so the text put into the time label below is not
    // overwritten.
    SoundSwitch off(false);
    for (plat::Size size : {plat::Size{480, 800}, plat::Size{720, 1280}}) {
        SCOPED_TRACE(size.width);
        SceneHarness h(size);
        loadTexts(h);
        int longest = 1;
        std::string line;
        for (int id = 1; id <= 36; ++id) {
            const std::string& text = h.engine().texts().get("game631_" + int2str(id) + "_gushi");
            // Length is measured in bytes. The strict comparison keeps the first of equally long
            // lines, and the comma stores id and text together.
            if (text.size() > line.size()) longest = id, line = text;
        }
        h.run(Game631GameSence::createScene(longest));
        auto* p = h.running<Game631GameSence>();
        ASSERT_NE(p, nullptr);
        // The label is empty when the player opens, so it is given a full time to take up its real
        // width before the boxes are compared.
        p->bar().time->setString("00:00 / 00:00");
        plat::Label* story = h.findLabel(line);
        ASSERT_NE(story, nullptr);
        const plat::Rect box = story->worldBoundingBox();
        EXPECT_FALSE(box.intersects(p->bar().time->worldBoundingBox()));
        EXPECT_FALSE(box.intersects(p->bar().playMode->worldBoundingBox()));
    }
}

// Rows of the window (from the top) that nodes put pixels on: a screenshot of the scene against
// one without the node, drawn at the same moment. Rows the node draws but others cover do not
// count.
class InkRows {
  public:
    // The reference picture is taken here, so create the object when the scene is complete, and do
    // not let the scene change before the last call of of().
    explicit InkRows(SceneHarness& h) : h_(h), whole_(h.frame()) {}
    // The surface is owned by this object and freed once, so an InkRows must not be copied.
    ~InkRows() { SDL_FreeSurface(whole_); }
    // Hides the node, draws the scene again and returns the first and last rows that differ. If
    // none differs, the result is {height, -1}; if a picture could not be taken, {0, -1}. In both,
    // first is greater than last. The node ends up visible whatever it was before.
    std::pair<int, int> of(plat::Node& node) {
        node.setVisible(false);
        SDL_Surface* without = h_.frame();
        node.setVisible(true);
        if (!whole_ || !without) return {0, -1};
        int first = whole_->h, last = -1;
        for (int y = 0; y < whole_->h; ++y) {
            // Rows are found through pitch, which may include padding after the pixels; the
            // comparison covers three bytes per pixel and leaves the padding out.
            auto row = [&](SDL_Surface* s) {
                return static_cast<const char*>(s->pixels) + static_cast<size_t>(y) * s->pitch;
            };
            if (std::memcmp(row(whole_), row(without), whole_->w * 3) != 0)
                first = std::min(first, y), last = y;
        }
        SDL_FreeSurface(without);
        return {first, last};
    }

  private:
    SceneHarness& h_;
    SDL_Surface* whole_;
};

// The explanation and the classical text that wrap to the most lines still stand clear of the
// heading bars above and below them, as drawn, at either window size.
TEST(StoryPlayerLayout, LongestPanelTextsStandClearOfTheHeadingBars) {
    SoundSwitch off(false);
    for (plat::Size size : {plat::Size{480, 800}, plat::Size{720, 1280}}) {
        SCOPED_TRACE(size.width);
        SceneHarness h(size);
        loadTexts(h);
        auto text = [&](int id, const std::string& field) {
            return h.engine().texts().get("game631_" + int2str(id) + "_" + field);
        };
        // Finds the label that ends with the given text and has something before it, which is the
        // paragraph's indent. A label holding just the text does not match, and null means none
        // was found.
        auto paragraph = [&](const std::string& shown) {
            auto found = h.findAll<plat::Label>([&](plat::Label& l) {
                return l.string().size() > shown.size() &&
                       l.string().compare(l.string().size() - shown.size(), shown.size(), shown) ==
                           0;
            });
            return found.empty() ? nullptr : found.front();
        };
        // From the top: the explanation's heading, the classical text's, the notes'.
        const std::pair<std::string, int> fields[] = {{"jieshi", 0}, {"yuanwen", 1}};
        // The second value is the index of the bar above the text; the one after it is the bar
        // below.
        for (const auto& [field, above] : fields) {
            SCOPED_TRACE(field);
            h.run(Game631GameSence::createScene(1));
            plat::Label* probe = paragraph(text(1, field));
            ASSERT_NE(probe, nullptr);
            // What is left in front of the known text is the indent, which is then put before each
            // story's text so that it wraps as in the real panel.
            const std::string indent =
                probe->string().substr(0, probe->string().size() - text(1, field).size());
            int longest = 1, most = 0;
            for (int id = 1; id <= 36; ++id) {
                // One label measures all 36 texts with the panel's own width and font, which saves
                // opening a scene for each. The first story with the highest line count wins.
                probe->setString(indent + text(id, field));
                if (probe->lineCount() > most) most = probe->lineCount(), longest = id;
            }
            // The probe belongs to the scene replaced here, so the label is looked up again below.
            h.run(Game631GameSence::createScene(longest));
            plat::Label* label = paragraph(text(longest, field));
            ASSERT_NE(label, nullptr);
            auto bars = h.findAll<plat::Sprite>(
                [](plat::Sprite& s) { return shows(s, "game631_game_titlebg.png"); });
            // Three bars are asserted because above + 1 reaches index 2.
            ASSERT_EQ(bars.size(), 3u);
            // World y grows upwards, so a larger middle means higher on the screen, and sorting
            // downwards puts the top bar first.
            std::sort(bars.begin(), bars.end(), [](plat::Sprite* a, plat::Sprite* b) {
                return a->worldBoundingBox().midY() > b->worldBoundingBox().midY();
            });
            // One percent of the height, cut to whole rows: 8 at 800 and 12 at 1280.
            const int gap = static_cast<int>(size.height / 100);
            // Created after the last scene change, because its reference picture has to show the
            // scene whose nodes are measured.
            InkRows rows(h);
            auto ink = rows.of(*label);
            auto barAbove = rows.of(*bars[above]), barBelow = rows.of(*bars[above + 1]);
            // Fails if the text drew nothing. Its empty result {height, -1} would otherwise
            // satisfy both gap checks.
            ASSERT_LE(ink.first, ink.second);
            // Rows count from the top, so the bar above must end, and the bar below must begin, at
            // least gap rows away from the text.
            EXPECT_GE(ink.first - barAbove.second, gap)
                << "story " << longest << ", " << most << " lines: too close to the bar above";
            EXPECT_GE(barBelow.first - ink.second, gap)
                << "story " << longest << ", " << most << " lines: too close to the bar below";
        }
    }
}

TEST(StoryPlayerTimeText, WholeMinutesAndSecondsWithHoursDropped) {
    struct Case {
        float current, total;
        const char* text;
    };
    // 3725 seconds are 1 hour, 2 minutes and 5 seconds, and the hour is dropped. Fractions are
    // cut, so 9.5 gives 00:09, and the unknown duration -1 shows as zero.
    for (const Case& k : {Case{75, 200, "01:15 / 03:20"}, Case{3725, 3725, "02:05 / 02:05"},
                          Case{0.99f, 9.5f, "00:00 / 00:09"}, Case{0, -1, "00:00 / 00:00"}})
        EXPECT_EQ(VoicePlayer::timeText(k.current, k.total), k.text);
}

TEST(ProgressSlider, RatioShowsAsAWholeClampedPercent) {
    SceneHarness h;
    auto slider = Game631SliderEx::create();
    struct Case {
        float ratio;
        int percent;
    };
    // The ratio is cut and not rounded: 0.456 gives 45 and 0.999 gives 99, so 100 appears only
    // when the end is reached. Ratios outside 0..1 stop at 0 or 100.
    for (const Case& k : {Case{1.3f, 100}, Case{-0.2f, 0}, Case{0.456f, 45}, Case{0.999f, 99}}) {
        slider->setRatio(k.ratio);
        EXPECT_EQ(slider->getPercent(), k.percent) << k.ratio;
    }
}

}  // namespace
}  // namespace plimo::test
