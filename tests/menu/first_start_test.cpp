// The first start of the app against the real local development service: the age question, the
// guardian confirmation, the consent dialog, the guardian switch and the verification code, then
// a menu that works.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "menu/guardian_fixture.h"
#include "service/service_process.h"

namespace plimo::test {
namespace {

class FirstStartTest : public GuardianTest {
  protected:
    // plimo-service answering the guardian switch with `pvset`, as the static-content host.
    void serve(const std::string& pvset) {
        service_.reset();
        // The switch answers after a fifth of a second, so the loading overlay is always seen.
        service_ = std::make_unique<service_test::ServiceProcess>(std::vector<std::string>{
            "--pvset", pvset, "--fault", "/" PLIMO_PACKAGE_NAME "/pvset.txt=delay:200"});
        build_settings::overrideStaticHost("127.0.0.1:" + std::to_string(service_->port()));
        caFile_ = PLIMO_SERVICE_CA;
    }
    void TearDown() override {
        GuardianTest::TearDown();
        service_.reset();
    }
    std::unique_ptr<service_test::ServiceProcess> service_;
};

// Under 14 with the switch at "1": every step of the first start, then the content opens.
TEST_F(FirstStartTest, UnderFourteenEntersTheCodeAndThenUsesTheMenu) {
    serve("1");
    start();
    EXPECT_EQ(shown(), Names{"age"});
    tap(spot::kUnder14);
    EXPECT_EQ(shown(), Names{"confirm"});
    tap(spot::kConfirmYes);
    EXPECT_EQ(shown(), Names{"first-start"});
    tap(spot::kAgree);
    EXPECT_EQ(shown(), Names{"loading"});
    awaitSwitch();
    ASSERT_EQ(shown(), Names{"verify"});
    EXPECT_FALSE(consent());
    typeCode(codeFor(PLIMO_GUARDIAN_CODE_SUM));
    EXPECT_TRUE(consent());
    h().wait(1.6);
    EXPECT_EQ(shown(), Names{});
    EXPECT_EQ(javaFlags(), std::vector<std::string>{"true"});

    auto requests = h().trace("http");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].get("url"), "https://127.0.0.1:" + std::to_string(service_->port()) +
                                          "/" PLIMO_PACKAGE_NAME "/pvset.txt");
    auto answers = h().trace("http_done");
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].get("status"), "200");

    tap(spot::kStart);
    h().wait(1.1);
    EXPECT_EQ(h().runningName(), "GateSence");
    start();
    EXPECT_EQ(shown(), Names{});
}

// Which answers of the real service ask for the code.
TEST_F(FirstStartTest, ServiceSwitchAsksForTheCodeAsSet) {
    struct Case {
        const char* pvset;
        Spot age;
        bool asks;
    };
    const Case cases[] = {{"0", spot::kUnder14, false},
                          {"1", spot::kAge14More, false},
                          {"2", spot::kAge14More, true}};
    for (const Case& c : cases) {
        serve(c.pvset);
        reinstall();
        start();
        tap(c.age);
        if (c.age.x == spot::kUnder14.x) tap(spot::kConfirmYes);
        tap(spot::kAgree);
        awaitSwitch();
        EXPECT_EQ(shown(), c.asks ? Names{"verify"} : Names{}) << c.pvset;
        EXPECT_EQ(consent(), !c.asks) << c.pvset;
    }
}

}  // namespace
}  // namespace plimo::test
