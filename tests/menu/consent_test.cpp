// The consent decision at the menu: the start check, the age question, the guardian confirmation,
// the consent dialogs and base mode.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "menu/guardian_fixture.h"

namespace plimo::test {
namespace {

class ConsentTest : public GuardianTest {
  protected:
    std::string staticPage(const std::string& path) {
        return "https://" + server_.hostPort() + path;
    }
};

// What each stored decision makes the menu ask at its creation.
TEST_F(ConsentTest, StartCheckFollowsTheStoredDecision) {
    struct Case {
        bool baseMode, agreed;
        int legacyCounter;
        Names dialogs;
        bool agreedAfter;
        int counterAfter;
    };
    const Case cases[] = {
        {false, false, 0, {"age"}, false, 0},       // fresh installation: the age question first
        {false, true, 0, {}, true, 0},              // consent given before
        {false, false, 3, {}, true, 0},             // the legacy use counter counts as consent
        {true, false, 0, {"base-mode"}, false, 0},  // base mode
        {true, true, 0, {"base-mode"}, true, 0},    // not produced by the app: as base mode
        {true, false, 3, {"base-mode"}, false, 3},  // base mode asks nothing, counter kept
    };
    for (const Case& c : cases) {
        reinstall();
        start([&](plat::Settings& s) {
            s.setBool("isBaseMode", c.baseMode);
            s.setBool("isUserAgreeYszc", c.agreed);
            s.setInt("appUseTime_new", c.legacyCounter);
        });
        std::string name = "base " + std::to_string(c.baseMode) + ", agreed " +
                           std::to_string(c.agreed) + ", counter " +
                           std::to_string(c.legacyCounter);
        EXPECT_EQ(shown(), c.dialogs) << name;
        EXPECT_EQ(consent(), c.agreedAfter) << name;
        EXPECT_EQ(h().settings().getInt("appUseTime_new", -1), c.counterAfter) << name;
        EXPECT_EQ(visiblePictures("my_menu_btn.png"), c.baseMode ? 0u : 1u) << name;
        EXPECT_EQ(visiblePictures("c_jubao_show_btn.png"), c.baseMode ? 0u : 1u) << name;
    }
}

// 14 or older goes on to the consent dialog, under 14 to the guardian confirmation; the answer is
// kept. Neither records consent.
TEST_F(ConsentTest, AgeAnswerLeadsToTheConsentDialogOrTheGuardianConfirmation) {
    struct Case {
        Spot answer;
        bool age14more;
        Names next;
    };
    for (const Case& c : {Case{spot::kAge14More, true, {"first-start"}},
                          Case{spot::kUnder14, false, {"confirm"}}}) {
        start();
        tap(c.answer);
        EXPECT_EQ(shown(), c.next);
        EXPECT_EQ(h().settings().getBool("age14more", !c.age14more), c.age14more);
        EXPECT_FALSE(consent());
        EXPECT_EQ(clicks(), 1);
    }
}

// The guardian confirmation: its link opens the children's privacy policy and leaves it open;
// yes goes on to the consent dialog.
TEST_F(ConsentTest, GuardianConfirmationLinkAndYes) {
    start();
    tap(spot::kUnder14);
    tap(spot::kConfirmLink);
    auto urls = h().trace("url");
    ASSERT_EQ(urls.size(), 1u);
    EXPECT_EQ(urls[0].get("url"), staticPage("/html/yszc/etyszc_plimo.html"));
    EXPECT_EQ(shown(), Names{"confirm"});
    tap(spot::kConfirmYes);
    EXPECT_EQ(shown(), Names{"first-start"});
}

// Exit in the guardian confirmation or in the second consent dialog (here reached from base mode)
// refuses consent, leaves base mode and ends the app 0.2 s later; the next start asks the age
// question again.
TEST_F(ConsentTest, ExitRefusesConsentEndsTheAppAndTheNextStartAsksAgain) {
    struct Case {
        const char* name;
        bool fromBaseMode;
        std::vector<Spot> taps;
    };
    const Case cases[] = {
        {"guardian confirmation", false, {spot::kUnder14, spot::kConfirmExit}},
        {"second consent dialog", true, {spot::kReadPolicies, spot::kDisagree, spot::kSecondExit}},
    };
    for (const Case& c : cases) {
        reinstall();
        start([&](plat::Settings& s) { s.setBool("isBaseMode", c.fromBaseMode); });
        for (Spot s : c.taps) tap(s);
        EXPECT_FALSE(consent()) << c.name;
        EXPECT_FALSE(baseMode()) << c.name;
        EXPECT_FALSE(h().ended()) << c.name;
        h().wait(0.3);
        // From the exit's click to the end of the app.
        auto exits = h().trace("exit");
        auto sounds = h().trace("effect");
        ASSERT_EQ(exits.size(), 1u) << c.name;
        ASSERT_FALSE(sounds.empty()) << c.name;
        EXPECT_NEAR(exits[0].t - sounds.back().t, 0.2, 0.03) << c.name;

        start();
        EXPECT_EQ(shown(), Names{"age"}) << c.name;
    }
}

TEST_F(ConsentTest, PolicyLinksOpenTheirPagesOnTheStaticHostAndLeaveTheDialogOpen) {
    start();
    tap(spot::kAge14More);
    tap(spot::kPrivacyLink);
    tap(spot::kAgreementLink);
    tap(spot::kChildrenLink);
    auto urls = h().trace("url");
    ASSERT_EQ(urls.size(), 3u);
    EXPECT_EQ(urls[0].get("url"), staticPage("/html/yszc/yszc_plimo_v10_2.html"));
    EXPECT_EQ(urls[1].get("url"), staticPage("/html/yhxy/yhxy_plimo.html"));
    EXPECT_EQ(urls[2].get("url"), staticPage("/html/yszc/etyszc_plimo.html"));
    EXPECT_EQ(shown(), Names{"first-start"});
    EXPECT_FALSE(consent());
}

// Base mode chosen: the My and report buttons are neither seen nor touchable; back at the menu in
// the same process no base-mode dialog; after a restart it shows once.
TEST_F(ConsentTest, BaseModeHidesMyAndReportAndItsDialogShowsOncePerProcess) {
    start();
    tap(spot::kAge14More);
    tap(spot::kDisagree);
    EXPECT_EQ(shown(), Names{"second-start"});
    tap(spot::kSecondBase);
    EXPECT_EQ(shown(), Names{});
    EXPECT_TRUE(baseMode());
    EXPECT_FALSE(consent());
    EXPECT_EQ(visiblePictures("my_menu_btn.png"), 0u);
    EXPECT_EQ(visiblePictures("c_jubao_show_btn.png"), 0u);
    h().clearTrace();
    tap(spot::kMy);  // its click would play whatever the sound switch says
    tap(spot::kReport);
    EXPECT_EQ(clicks(), 0);

    tap(spot::kStart);
    h().wait(1.1);
    ASSERT_EQ(h().runningName(), "GateSence");
    newMenu();
    EXPECT_EQ(shown(), Names{});

    start();
    EXPECT_EQ(shown(), Names{"base-mode"});
    newMenu();
    EXPECT_EQ(shown(), Names{});
}

// The base-mode dialog: use base mode closes it, read the policy opens the consent dialog; the
// privacy buttons open the consent dialog in base mode too.
TEST_F(ConsentTest, BaseModeDialogAndPrivacyButtons) {
    start([](plat::Settings& s) { s.setBool("isBaseMode", true); });
    tap(spot::kUseBaseMode);
    EXPECT_EQ(shown(), Names{});
    tap(spot::kPrivacy1);
    EXPECT_EQ(shown(), Names{"first-start"});

    start([](plat::Settings& s) { s.setBool("isBaseMode", true); });
    tap(spot::kReadPolicies);
    EXPECT_EQ(shown(), Names{"first-start"});
    server_.hold();
    tap(spot::kAgree);  // leaves base mode at once, before the guardian check
    EXPECT_FALSE(baseMode());
    EXPECT_EQ(visiblePictures("my_menu_btn.png"), 1u);
    EXPECT_EQ(shown(), Names{"loading"});
    EXPECT_FALSE(consent());
    server_.release();
    awaitSwitch();
    EXPECT_TRUE(consent());
}

// With the sound switch off only the base-mode buttons still click.
TEST_F(ConsentTest, ConsentButtonsClickWithTheSoundOffOnlyForBaseMode) {
    struct Case {
        const char* name;
        std::vector<Spot> before;
        Spot target;
        bool clicks;
    };
    const Case cases[] = {
        {"age answer", {}, spot::kAge14More, false},
        {"confirmation yes", {spot::kUnder14}, spot::kConfirmYes, false},
        {"agree", {spot::kAge14More}, spot::kAgree, false},
        {"disagree", {spot::kAge14More}, spot::kDisagree, false},
        {"second agree", {spot::kAge14More, spot::kDisagree}, spot::kSecondAgree, false},
        {"second base mode", {spot::kAge14More, spot::kDisagree}, spot::kSecondBase, true},
        {"second exit", {spot::kAge14More, spot::kDisagree}, spot::kSecondExit, false},
    };
    for (const Case& c : cases) {
        reinstall();
        start();
        GameUtil::isSoundOpen = false;
        for (Spot s : c.before) tap(s);
        h().clearTrace();
        tap(c.target);
        EXPECT_EQ(clicks(), c.clicks ? 1 : 0) << c.name;
    }
    for (Spot target : {spot::kUseBaseMode, spot::kReadPolicies}) {
        start([](plat::Settings& s) { s.setBool("isBaseMode", true); });
        GameUtil::isSoundOpen = false;
        tap(target);
        EXPECT_EQ(clicks(), 1);
    }
}

// The back key does nothing while any consent dialog or the loading overlay is up.
TEST_F(ConsentTest, BackKeyDoesNothingInAnyDialog) {
    server_.hold();  // the switch stays unanswered
    const std::vector<std::vector<Spot>> paths = {{},
                                                  {spot::kUnder14},
                                                  {spot::kAge14More},
                                                  {spot::kAge14More, spot::kDisagree},
                                                  {spot::kAge14More, spot::kAgree}};
    for (const auto& path : paths) {
        start();
        for (Spot s : path) tap(s);
        Names before = shown();
        ASSERT_EQ(before.size(), 1u);
        h().back();
        h().wait(0.5);
        EXPECT_FALSE(h().ended()) << before[0];
        EXPECT_EQ(shown(), before);
    }
    start([](plat::Settings& s) { s.setBool("isBaseMode", true); });
    h().back();
    EXPECT_FALSE(h().ended());
}

// Each consent decision reaches the Java part's activity (a real JVM) with the value written to
// "isUserAgreeYszc"; asking, agreeing before the switch and cancelling tell it nothing.
TEST_F(ConsentTest, EveryConsentDecisionReachesTheJavaPart) {
    struct Case {
        const char* name;
        std::function<void(plat::Settings&)> stored;
        std::vector<Spot> taps;
        std::vector<std::string> flags;
    };
    const Case cases[] = {
        {"legacy counter", [](plat::Settings& s) { s.setInt("appUseTime_new", 3); }, {}, {"true"}},
        {"base mode", {}, {spot::kAge14More, spot::kDisagree, spot::kSecondBase}, {"false"}},
        {"second exit", {}, {spot::kAge14More, spot::kDisagree, spot::kSecondExit}, {"false"}},
        {"guardian exit", {}, {spot::kUnder14, spot::kConfirmExit}, {"false"}},
        {"switch 0", {}, {spot::kAge14More, spot::kAgree}, {"true"}},
        {"questions only", {}, {spot::kUnder14, spot::kConfirmYes, spot::kDisagree}, {}},
    };
    for (const Case& c : cases) {
        reinstall();
        start(c.stored, true);
        for (Spot s : c.taps) tap(s);
        awaitSwitch();
        EXPECT_EQ(javaFlags(), c.flags) << c.name;
        bool agreed = !c.flags.empty() && c.flags.back() == "true";
        EXPECT_EQ(consent(), agreed) << c.name;
        for (const auto& e : h().trace("java")) EXPECT_EQ(e.get("called"), "true") << c.name;
        std::ifstream recorded(data_->path() + "activity_consent.txt");
        std::string line;
        std::getline(recorded, line);
        EXPECT_EQ(line, c.flags.empty() ? "" : c.flags.back()) << c.name;
    }
}

}  // namespace
}  // namespace plimo::test
