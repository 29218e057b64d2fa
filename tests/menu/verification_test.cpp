// The guardian switch's decision and the verification code.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menu/guardian_fixture.h"
#include "platform/core/sprite.h"
#include "support/app_fixtures.h"

namespace plimo::test {
namespace {

constexpr int kCodeSum = PLIMO_GUARDIAN_CODE_SUM;

class VerificationTest : public GuardianTest {
  protected:
    // Counts the blinks of a picture over `seconds`: each change from shown to hidden.
    int blinksOf(const std::string& file, double seconds) {
        int blinks = 0;
        bool was = visiblePictures(file) > 0;
        for (double t = 0; t < seconds; t += 0.025) {
            h().frames(1);
            bool now = visiblePictures(file) > 0;
            blinks += was && !now;
            was = now;
        }
        return blinks;
    }
};

// What the switch's answer leads to: the verification code, or consent at once (the Java part
// told first). An error status, a body too large to take and no answer at all count as no
// switch.
TEST_F(VerificationTest, SwitchAsksForTheCodeOnlyForTwoOrForOneUnder14) {
    enum Age { Absent, Under14, Older, WrongType };
    struct Case {
        int status;  // 0: nothing listens
        std::string body;
        Age age;
        bool asks;
    };
    const std::string megabytes(3 << 20, '2');
    const std::string binary("2\0\xff\x01", 4);
    const Case cases[] = {
        {200, "2", Older, true},       {200, "2", Absent, true},
        {200, "1", Under14, true},     {200, "1", Older, false},
        {200, "1", Absent, false},     {200, "0", Under14, false},
        {200, "", Under14, false},     {200, "22", Under14, false},
        {200, "1\n", Under14, false},  {200, megabytes, Under14, false},
        {200, binary, Under14, false}, {500, "2", Under14, false},
        {404, "2", Absent, false},     {0, "", Under14, false},
    };
    for (const Case& c : cases) {
        std::string name = "status " + std::to_string(c.status) + " body \"" + c.body.substr(0, 8) +
                           "\" age " + std::to_string(c.age);
        reinstall();
        server_.respond(c.status, c.body);
        if (c.status == 0) build_settings::overrideStaticHost("127.0.0.1:1");
        // Base mode reaches the consent dialog without the age question.
        start([&](plat::Settings& s) {
            s.setBool("isBaseMode", true);
            if (c.age == Under14 || c.age == Older) s.setBool("age14more", c.age == Older);
            if (c.age == WrongType) s.setInt("age14more", 0);
        });
        tap(spot::kReadPolicies);
        tap(spot::kAgree);
        awaitSwitch();
        EXPECT_EQ(shown(), c.asks ? Names{"verify"} : Names{}) << name;
        EXPECT_EQ(consent(), !c.asks) << name;
        EXPECT_EQ(javaFlags(),
                  c.asks ? std::vector<std::string>{} : std::vector<std::string>{"true"})
            << name;
        auto requests = h().trace("http");
        ASSERT_EQ(requests.size(), 1u) << name;
        EXPECT_EQ(requests[0].get("method"), "GET");
        EXPECT_EQ(requests[0].get("url"), "https://" + std::string(build_settings::kStaticHost) +
                                              "/" PLIMO_PACKAGE_NAME "/pvset.txt");
        build_settings::overrideStaticHost(server_.hostPort());
    }
}

// While the switch is asked the overlay's spinner turns through its eight frames and the menu
// takes no touch and no back key.
TEST_F(VerificationTest, LoadingOverlaySpinsAndBlocksTheMenuUntilTheSwitchAnswers) {
    start();
    tap(spot::kAge14More);
    server_.hold();
    tap(spot::kAgree);
    ASSERT_TRUE(h().framesUntil([&] { return server_.holding(); }));
    std::vector<std::string> frames;
    for (int i = 0; i < 60; ++i) {
        h().frames(1);
        auto spinner = h().findAll<plat::Sprite>([](plat::Sprite& s) {
            return s.isVisibleInTree() && s.texture() &&
                   s.texture()->key().rfind("validate_loading", 0) == 0;
        });
        ASSERT_EQ(spinner.size(), 1u);
        const std::string& key = spinner[0]->texture()->key();
        if (frames.empty() || frames.back() != key) frames.push_back(key);
    }
    ASSERT_GE(frames.size(), 9u);  // 1.5 s at 0.15 s a frame
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(frames[i], "validate_loading" + std::to_string(i % 8 + 1) + ".png");

    h().clearTrace();
    tap(spot::kStart);
    tap(Spot{10, 7});  // exit
    h().back();
    EXPECT_FALSE(h().ended());
    EXPECT_EQ(h().runningName(), "MenuSence");
    EXPECT_EQ(shown(), Names{"loading"});
    EXPECT_EQ(clicks(), 0);

    server_.release();
    awaitSwitch();
    EXPECT_EQ(shown(), Names{});
    EXPECT_TRUE(consent());
    EXPECT_EQ(visiblePictures("validate_loading1.png"), 0u);
}

TEST_F(VerificationTest, RightCodeRecordsConsentBlinksTheRightMarkAndCloses) {
    toVerification();
    typeCode(codeFor(kCodeSum));
    EXPECT_TRUE(consent());
    EXPECT_EQ(effects("ef_right.mp3"), 1);
    EXPECT_EQ(blinksOf("validate_right.png", 1.6), 3);
    EXPECT_EQ(shown(), Names{});
    EXPECT_EQ(visiblePictures("validate_right.png"), 0u);
    EXPECT_FALSE(baseMode());
}

// A wrong code blinks the wrong mark three times and clears; keys tapped during the blink only
// click. Attempts are not limited.
TEST_F(VerificationTest, WrongCodeBlinksThreeTimesAndClears) {
    toVerification();
    std::vector<int> wrong = codeFor(kCodeSum == 54 ? 53 : kCodeSum + 1);
    typeCode(wrong);
    EXPECT_EQ(effects("ef_wrong2.mp3"), 1);
    h().clearTrace();
    tap(spot::verifyKey(7));  // faster than the blink: the first hide comes 0.25 s in
    EXPECT_EQ(clicks(), 1);
    EXPECT_EQ(codeShown().find('_'), std::string::npos);
    EXPECT_EQ(blinksOf("validate_wrong.png", 1.6), 3);
    EXPECT_EQ(codeShown(), "______");
    EXPECT_EQ(visiblePictures("validate_wrong.png"), 0u);
    EXPECT_FALSE(consent());
    EXPECT_EQ(shown(), Names{"verify"});

    typeCode(codeFor(kCodeSum));
    EXPECT_TRUE(consent());
}

// Three digits, clear, then six: only the last six count. Clearing during a wrong code's blink
// ends it, so digits typed after the clear stay.
TEST_F(VerificationTest, ClearEmptiesThePlacesAndEndsAWrongCodesBlink) {
    toVerification();
    typeCode({9, 9, 9});
    EXPECT_EQ(codeShown(), "999___");
    tap(spot::kClear);
    EXPECT_EQ(codeShown(), "______");
    std::vector<int> code = codeFor(kCodeSum);
    typeCode(code);
    EXPECT_TRUE(consent());

    toVerification();
    typeCode(codeFor(kCodeSum == 0 ? 1 : kCodeSum - 1));
    tap(spot::kClear);
    EXPECT_EQ(visiblePictures("validate_wrong.png"), 0u);
    typeCode({1, 2});
    h().wait(2);
    EXPECT_EQ(codeShown(), "12____");
    EXPECT_EQ(visiblePictures("validate_wrong.png"), 0u);
}

// Cancel returns to the first consent dialog; consent stays refused, base mode off.
TEST_F(VerificationTest, CancelReturnsToTheConsentDialog) {
    toVerification();
    typeCode({1, 2});
    tap(spot::kCancel);
    EXPECT_EQ(shown(), Names{"first-start"});
    EXPECT_FALSE(consent());
    EXPECT_FALSE(baseMode());
    EXPECT_EQ(visiblePictures("validate_box.png"), 0u);
    // Agreeing again shows an empty code.
    tap(spot::kAgree);
    awaitSwitch();
    EXPECT_EQ(codeShown(), "______");
}

// The keypad plays its click only with the sound on; the marks' sounds likewise.
TEST_F(VerificationTest, KeypadSoundsFollowTheSoundSwitch) {
    for (bool on : {true, false}) {
        toVerification();
        SoundSwitch sound(on);
        typeCode(codeFor(kCodeSum == 54 ? 53 : kCodeSum + 1));
        tap(spot::kClear);
        typeCode(codeFor(kCodeSum));
        EXPECT_EQ(clicks(), on ? 13 : 0);
        EXPECT_EQ(effects("ef_wrong2.mp3"), on ? 1 : 0);
        EXPECT_EQ(effects("ef_right.mp3"), on ? 1 : 0);
    }
}

// The back key changes nothing while the code is asked, a mark blinks or the switch is awaited.
TEST_F(VerificationTest, BackKeyDoesNothingWhileTheCodeIsAsked) {
    toVerification();
    h().back();
    typeCode({1, 2, 3, 4, 5, kCodeSum == 15 ? 1 : 0});
    h().back();
    EXPECT_FALSE(h().ended());
    EXPECT_EQ(shown(), Names{"verify"});
    h().wait(2);
    h().back();
    EXPECT_FALSE(h().ended());
    EXPECT_EQ(shown(), Names{"verify"});
}

}  // namespace
}  // namespace plimo::test
