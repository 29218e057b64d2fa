#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/build_settings.h"
#include "app/shell_support.h"
#include "menu/MenuSence.h"
#include "platform/core/director.h"
#include "platform/core/label.h"
#include "platform/core/sprite.h"
#include "platform/host/java_bridge.h"
#include "platform/render/texture.h"
#include "platform/storage/settings.h"
#include "support/https_server.h"

namespace plimo::test {

// Where the targets of the menu's dialogs sit, in window percent.
struct Spot {
    float x, y;
};
namespace spot {
constexpr Spot kUnder14{30, 30}, kAge14More{70, 30};
constexpr Spot kConfirmExit{30, 28}, kConfirmYes{70, 28}, kConfirmLink{49, 39};
constexpr Spot kAgree{68, 18}, kDisagree{32, 18};
constexpr Spot kPrivacyLink{44, 33}, kAgreementLink{68, 33}, kChildrenLink{48, 27};
constexpr Spot kSecondExit{22, 27}, kSecondBase{50, 27}, kSecondAgree{78, 27};
constexpr Spot kUseBaseMode{30, 35}, kReadPolicies{70, 35};
constexpr Spot kClear{90, 42}, kCancel{50, 10};
constexpr Spot kPrivacy1{9, 52}, kGuardianSettings{9, 40}, kMy{91, 52}, kReport{9, 34};
constexpr Spot kStart{50, 23};
// Keys of the verification keypad and digits of the parent gate.
inline Spot verifyKey(int d) { return {17.0f + 17 * (d % 5), d < 5 ? 30.0f : 22.0f}; }
inline Spot gateDigit(int d) {
    const float x[] = {16, 33, 50, 67, 84};
    return {x[d % 5], d < 5 ? 40.0f : 30.0f};
}
constexpr Spot kGateClose{91, 82};
}  // namespace spot

// Six digits that add up to `sum` (0 to 54), as large as they come first.
inline std::vector<int> codeFor(int sum) {
    std::vector<int> digits;
    for (int i = 0; i < 6; ++i) {
        int d = std::min(9, sum);
        digits.push_back(d);
        sum -= d;
    }
    return digits;
}

// A menu on a data folder that outlives the harness, so that a test can restart the app, with
// the static-content host played by a local HTTPS server (answering the guardian switch with "0"
// unless the test says otherwise).
class GuardianTest : public ::testing::Test {
  protected:
    void SetUp() override {
        resetShellState();
        build_settings::overrideStaticHost(server_.hostPort());
        server_.respond(200, "0");
    }
    void TearDown() override {
        h_.reset();
        build_settings::overrideStaticHost(PLIMO_STATIC_HOST);
    }

    // Starts the app (a new process as far as the app can tell) on the test's data folder, after
    // `stored` has written what earlier runs left in the settings store.
    // The trace is cleared once the menu runs, unless `keepStartTrace` (what the start itself did,
    // such as a call to the Java part, which may end before the menu's first frame or after it).
    void start(const std::function<void(plat::Settings&)>& stored = {},
               bool keepStartTrace = false) {
        h_.reset();
        resetShellState();
        HarnessOptions options;
        options.dataDir = data_->path();
        options.http.caFile = caFile_;
        options.http.totalTimeout =
            60;  // a switch held on purpose outlasts slow (sanitized) frames
        h_ = std::make_unique<SceneHarness>(options);
        if (stored) stored(h_->settings());
        ASSERT_TRUE(startApp(*h_, false));
        if (!keepStartTrace) h_->clearTrace();
    }
    // A new installation: an empty data folder.
    void reinstall() {
        h_.reset();
        data_ = std::make_unique<TempDir>();
    }
    SceneHarness& h() { return *h_; }
    MenuSence* menu() { return h_->running<MenuSence>(); }
    void tap(Spot s) { h_->tap(s.x, s.y); }
    // A new menu in the same process, as the section list's back leads to.
    void newMenu() {
        h_->engine().director().replaceScene(MenuSence::createScene(), plat::Transition::Fade);
        h_->wait(1.1);
    }

    // The names of the dialogs shown now.
    std::vector<std::string> shown() {
        std::vector<std::string> names;
        MenuSence* m = menu();
        if (!m) return {"(no menu)"};
        const std::pair<bool, const char*> flags[] = {
            {m->firstStartShown, "first-start"},    {m->secondStartShown, "second-start"},
            {m->baseModeConfirmShown, "base-mode"}, {m->age14ConfirmShown, "age"},
            {m->parentConfirmShown, "confirm"},     {m->parentVerifyShown, "verify"},
            {m->loadingShown, "loading"},           {m->parentGate().isVisible(), "quiz"},
        };
        for (auto [on, name] : flags)
            if (on) names.push_back(name);
        return names;
    }
    using Names = std::vector<std::string>;

    // Visible sprites showing the picture `file`.
    size_t visiblePictures(const std::string& file) {
        return h_
            ->findAll<plat::Sprite>([&](plat::Sprite& s) {
                return s.isVisibleInTree() && s.texture() && s.texture()->key() == file;
            })
            .size();
    }
    bool consent() { return h_->settings().getBool("isUserAgreeYszc", false); }
    bool baseMode() { return h_->settings().getBool("isBaseMode", false); }
    int effects(const std::string& file) { return countTrace(*h_, "effect", "file", file); }
    int clicks() { return effects("ef_btn.mp3"); }

    // Runs frames until the guardian switch has answered and its decision has been made.
    void awaitSwitch() {
        ASSERT_NE(menu(), nullptr);
        ASSERT_TRUE(h_->framesUntil([&] { return !menu()->loadingShown; }));
        h_->frames(2);
    }
    // The flags passed to the Java part's activity so far, in order, once they have all run.
    std::vector<std::string> javaFlags() {
        h_->engine().java().finish();
        std::vector<std::string> flags;
        for (const auto& e : h_->trace("java"))
            if (e.get("method") == "isUserAgreeYszc") flags.push_back(e.get("arg"));
        return flags;
    }
    // From a fresh installation to the verification dialog: 14 or older, agree, switch "2".
    void toVerification() {
        reinstall();
        start();
        tap(spot::kAge14More);
        server_.respond(200, "2");
        tap(spot::kAgree);
        awaitSwitch();
        ASSERT_EQ(shown(), Names{"verify"});
        h_->clearTrace();
    }
    void typeCode(const std::vector<int>& digits) {
        for (int d : digits) tap(spot::verifyKey(d));
    }
    // What the six code places show.
    std::string codeShown() {
        std::string s;
        for (int tag = 200; tag < 206; ++tag) {
            auto* l = dynamic_cast<plat::Label*>(h_->findByTag(tag));
            s += l && !l->string().empty() ? l->string() : "_";
        }
        return s;
    }

    HttpsServer server_;
    std::string caFile_ = PLIMO_TEST_CA;  // whom the app's HTTPS trusts
    std::unique_ptr<TempDir> data_ = std::make_unique<TempDir>();
    std::unique_ptr<SceneHarness> h_;
};

}  // namespace plimo::test
