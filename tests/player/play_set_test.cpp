/*
 * Drives the play-mode scenes of three players through touches and checks what they preselect,
 * what they save and which scene follows. A table gives each scene's factory, its return scene and
 * the static id that scene fills, so that one set of parameterised tests covers all three. Each
 * test opens a scene for an id, taps radio buttons, OK or cancel, and then reads the settings and
 * waits for the return. A last test makes the whole trip from a story player and back.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/widgets/button.h"
#include "platform/widgets/radio.h"
#include "player/Game630PlaySetSence.h"
#include "player/Game631GameSence.h"
#include "player/Game631PlaySetSence.h"
#include "player/Game632GameSence.h"
#include "player/Game632PlaySetSence.h"
#include "player_fixture.h"
#include "poems/Game630DetailSence.h"

namespace plimo::test {
namespace {

// at(0) throws when no button carries the tag, which fails the test instead of reading past the
// end.
plat::Button* button(SceneHarness& h, int tag) {
    return h.findAll<plat::Button>([tag](plat::Button& b) { return b.tag() == tag; }).at(0);
}

// One member of the play-mode family and the scene it returns to.
struct Member {
    std::string name;  // "game631"
    std::shared_ptr<plat::Scene> (*scene)(int id);
    std::string returnsTo;
    // A pointer, since the value is read after the return scene has set it.
    const int* returnedId;
};

const Member kMembers[] = {
    {"game630", Game630PlaySetSence::createScene, "Game630DetailSence",
     &Game630DetailSence::shiCiId},
    {"game631", Game631PlaySetSence::createScene, "Game631GameSence", &Game631GameSence::id},
    {"game632", Game632PlaySetSence::createScene, "Game632GameSence", &Game632GameSence::id},
};

// GoogleTest finds this by argument type and prints the name in failures instead of the raw bytes.
void PrintTo(const Member& m, std::ostream* os) { *os << m.name; }

class PlayModeScene : public ::testing::TestWithParam<Member> {
  protected:
    PlayModeScene() : h_(HarnessOptions{{480, 800}, assets_.path()}) { loadTexts(h_); }

    const Member& m() const { return GetParam(); }
    std::string key() const { return m().name + "_user_selected_play_type"; }
    // The pointer belongs to the running scene, so do not use it after another scene has replaced
    // that one.
    PlaySetSence* open(int id) {
        h_.run(m().scene(id));
        return h_.findAll<PlaySetSence>().front();
    }
    void tapNode(const plat::Node& n) {
        auto [x, y] = h_.percentOf(n);
        h_.tap(x, y);
    }
    // OK and cancel share their tags with two radio buttons.
    void tapButton(int tag) { tapNode(*button(h_, tag)); }
    void tapRadio(PlaySetSence* s, int index) {
        tapNode(*s->radioGroup()->getRadioButtonByIndex(index));
    }
    // Waits for the return and checks where it went.
    void expectReturnTo(int id) {
        h_.wait(1.2);
        EXPECT_EQ(h_.runningName(), m().returnsTo);
        EXPECT_EQ(*m().returnedId, id);
    }

    SoundSwitch sound_{false};  // the click sound plays whatever the switch says
    // Must stay above h_, whose construction takes the path of these assets.
    PlayerAssets assets_;
    SceneHarness h_;
};

TEST_P(PlayModeScene, PreselectsTheStoredModeAndPlayOnceOtherwise) {
    struct Case {
        bool stored;
        int value, selected;
    };
    // The case with nothing stored has to come first, because the later ones leave a value under
    // the key. The stored 5 is no mode and falls back to index 0.
    for (const Case& k :
         {Case{false, 0, 0}, Case{true, 2, 2}, Case{true, 1, 1}, Case{true, 5, 0}}) {
        if (k.stored) h_.settings().setInt(key(), k.value);
        EXPECT_EQ(open(3)->radioGroup()->getSelectedButtonIndex(), k.selected) << k.value;
    }
}

TEST_P(PlayModeScene, OkStoresTheChosenModeAndReturnsToTheItem) {
    PlaySetSence* s = open(14);
    tapRadio(s, 2);
    // The default -1 is no mode, so getting it back means that the key is still absent.
    EXPECT_EQ(h_.settings().getInt(key(), -1), -1);  // choosing alone saves nothing
    tapButton(PlaySetSence::kOkTag);
    EXPECT_EQ(h_.settings().getInt(key(), -1), 2);
    // One effect after two taps: OK makes the click and the radio button does not.
    EXPECT_EQ(h_.trace("effect").size(), 1u);
    expectReturnTo(14);
}

TEST_P(PlayModeScene, OkWithoutAChoiceRewritesTheShownMode) {
    h_.settings().setInt(key(), 1);
    open(2);
    tapButton(PlaySetSence::kOkTag);
    EXPECT_EQ(h_.settings().getInt(key(), -1), 1);
    expectReturnTo(2);
}

TEST_P(PlayModeScene, CancelAndBackStoreNothing) {
    for (bool viaBack : {false, true}) {
        // Storing 0 and then choosing 2 makes a wrongly saved choice visible; the reset gives both
        // passes the same start.
        h_.settings().setInt(key(), 0);
        PlaySetSence* s = open(6);
        tapRadio(s, 2);
        if (viaBack)
            h_.back();
        else
            tapButton(PlaySetSence::kCancelTag);
        EXPECT_EQ(h_.settings().getInt(key(), -1), 0);
        expectReturnTo(6);
    }
}

INSTANTIATE_TEST_SUITE_P(AllMembers, PlayModeScene, ::testing::ValuesIn(kMembers),
                         [](const auto& param) { return param.param.name; });

// The round trip: a story player's play-mode button, a new mode, and the story afresh with it.
TEST(PlayModeRoundTrip, StoryPlayerReopensTheStoryWithTheNewMode) {
    SoundSwitch on(true);
    PlayerAssets assets;
    SceneHarness h(HarnessOptions{{480, 800}, assets.path()});
    loadTexts(h);
    h.run(Game631GameSence::createScene(20));
    auto tap = [&h](const plat::Node& n) {
        auto [x, y] = h.percentOf(n);
        h.tap(x, y);
    };
    tap(*h.running<Game631GameSence>()->bar().playMode);
    h.wait(1.2);
    auto* s = h.running<Game631PlaySetSence>();
    ASSERT_NE(s, nullptr);
    tap(*s->radioGroup()->getRadioButtonByIndex(2));
    tap(*button(h, PlaySetSence::kOkTag));
    h.wait(1.2);
    auto* p = h.running<Game631GameSence>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(Game631GameSence::id, 20);
    // Index 2 was chosen and confirmed, and the new player reads it back as kPlayNext.
    EXPECT_EQ(p->voice().playMode(), kPlayNext);
    // One start belongs to the first opening and one to the reopened story.
    EXPECT_EQ(voiceEvents(h, "start").size(), 2u);
}

}  // namespace
}  // namespace plimo::test
