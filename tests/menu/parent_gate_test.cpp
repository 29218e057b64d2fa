// The parent gate quiz in front of the play-time settings and the content.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "app/GameUtil.h"
#include "menu/guardian_fixture.h"
#include "support/app_fixtures.h"

namespace plimo::test {
namespace {

using Digits = std::array<int, 3>;
constexpr Digits kNoAnswer{-1, -1, -1};

class ParentGateTest : public GuardianTest {
  protected:
    // A consented user at the menu opens the quiz with `spot`; the questions become 3, 5, 3.
    void openQuiz(Spot opener, const std::function<void(plat::Settings&)>& stored = {}) {
        start([&](plat::Settings& s) {
            s.setBool("isUserAgreeYszc", true);
            if (stored) stored(s);
        });
        tap(opener);
        ASSERT_EQ(shown(), Names{"quiz"});
        gate().askQuestions(3, 5, 3);
        h().clearTrace();
    }
    ParentGate& gate() { return menu()->parentGate(); }
    void answer(const std::vector<int>& digits) {
        for (int d : digits) tap(spot::gateDigit(d));
    }
};

TEST_F(ParentGateTest, QuestionsShowAsNumberWordsAndTheTitleTellsThePurpose) {
    auto text = [&](const std::string& key) { return h().engine().texts().get(key); };
    openQuiz(spot::kGuardianSettings);
    EXPECT_EQ(h().labelsContaining(text("parentgate_cn_3")).size(), 2u);
    EXPECT_EQ(h().labelsContaining(text("parentgate_cn_5")).size(), 1u);
    EXPECT_EQ(h().labelsContaining(text("parentgate_title_1")).size(), 1u);

    openQuiz(spot::kStart, [](plat::Settings& s) { s.setInt("user_selectedd_parent_allow", 1); });
    EXPECT_EQ(h().labelsContaining(text("parentgate_title_2")).size(), 1u);
}

// Digits 3, 5, 3: the same order passes; another order fails, clears only the answers and may be
// tried again.
TEST_F(ParentGateTest, RightOrderPassesWrongOrderClearsTheAnswers) {
    openQuiz(spot::kGuardianSettings);
    answer({3, 3, 5});
    EXPECT_EQ(effects("ef_wrong.mp3"), 1);
    h().wait(0.3);  // the blink begins hidden
    EXPECT_EQ(visiblePictures("parentgate_result_wrong.png"), 1u);
    h().wait(0.95);
    EXPECT_EQ(visiblePictures("parentgate_result_wrong.png"), 0u);
    EXPECT_EQ(gate().answerDigits(), kNoAnswer);
    EXPECT_EQ(gate().questionDigits(), (Digits{3, 5, 3}));
    EXPECT_EQ(shown(), Names{"quiz"});

    answer({3, 5, 3});
    EXPECT_EQ(effects("ef_right.mp3"), 1);
    h().wait(0.3);
    EXPECT_EQ(visiblePictures("parentgate_result_right.png"), 1u);
    h().wait(0.8);
    EXPECT_EQ(h().runningName(), "MenuSence");
    h().wait(1.2);
    EXPECT_EQ(h().runningName(), "FangChenMiSetSence");
}

// A fourth tap while three answers are up (during the result's blink) only plays the "full"
// sound besides its click: no answer changes, no second result.
TEST_F(ParentGateTest, FourthTapDuringTheBlinkOnlyPlaysTheFullSound) {
    openQuiz(spot::kGuardianSettings);
    answer({1, 2, 3});
    h().clearTrace();
    answer({5});
    EXPECT_EQ(effects("ef_wrong2.mp3"), 1);
    EXPECT_EQ(effects("ef_wrong.mp3") + effects("ef_right.mp3"), 0);
    EXPECT_EQ(clicks(), 1);
    EXPECT_EQ(gate().answerDigits(), (Digits{1, 2, 3}));
    h().wait(1.3);
    EXPECT_EQ(gate().answerDigits(), kNoAnswer);
    EXPECT_EQ(h().findAll<plat::Sprite>([](plat::Sprite& s) {
                     return s.texture() && s.texture()->key() == "parentgate_result_wrong.png";
                 })
                  .size(),
              0u);
}

TEST_F(ParentGateTest, QuizSoundsPlayWithTheSoundSwitchOff) {
    openQuiz(spot::kGuardianSettings);
    SoundSwitch off(false);
    answer({3, 3, 5});
    h().wait(1.3);
    answer({3, 5, 3});
    EXPECT_EQ(clicks(), 6);
    EXPECT_EQ(effects("ef_wrong.mp3"), 1);
    EXPECT_EQ(effects("ef_right.mp3"), 1);
}

// From the start button the passed quiz enters the content and starts the play-time timer.
TEST_F(ParentGateTest, StartButtonAsksTheQuizWhenTheGuardianWantsIt) {
    for (int allow : {0, 2}) {
        reinstall();
        start([&](plat::Settings& s) {
            s.setBool("isUserAgreeYszc", true);
            s.setInt("user_selectedd_parent_allow", allow);
        });
        tap(spot::kStart);
        h().wait(1.1);
        EXPECT_EQ(h().runningName(), "GateSence") << allow;
    }
    openQuiz(spot::kStart, [](plat::Settings& s) { s.setInt("user_selectedd_parent_allow", 1); });
    EXPECT_FALSE(GameUtil::isFcmThreadStart);
    answer({3, 5, 3});
    h().wait(1.3);
    EXPECT_TRUE(GameUtil::isFcmThreadStart);
    h().wait(1.1);
    EXPECT_EQ(h().runningName(), "GateSence");
}

// Neighbouring digits differ; closing and opening again draws anew and clears the answers. The
// back key ends the app while the quiz is open.
TEST_F(ParentGateTest, OpeningDrawsNeighboursThatDifferAndBackEndsTheApp) {
    openQuiz(spot::kGuardianSettings);
    answer({4});
    tap(spot::kGateClose);
    EXPECT_EQ(shown(), Names{});
    for (int i = 0; i < 300; ++i) {
        gate().showParentGateDialog(1);
        Digits q = gate().questionDigits();
        ASSERT_NE(q[1], q[0]);
        ASSERT_NE(q[2], q[1]);
        for (int d : q) ASSERT_TRUE(d >= 0 && d <= 9);
        ASSERT_EQ(gate().answerDigits(), kNoAnswer);
    }
    h().back();
    EXPECT_TRUE(h().ended());
}

}  // namespace
}  // namespace plimo::test
