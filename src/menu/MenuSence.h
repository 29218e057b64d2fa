#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/BaseSence.h"
#include "app/touch_targets.h"
#include "menu/ConsentDialogs.h"
#include "menu/GuardianDialogs.h"
#include "menu/ParentGate.h"
#include "platform/render/texture.h"

namespace plat {
class Clock;
class UiQueue;
}  // namespace plat

// The hub: animated title, menu music, the sound switch, start, exit and the navigation buttons,
// the ICP filing line, and the dialogs of the consent and guardian controls.
class MenuSence : public BaseSence {
  public:
    static int baseModeConfirmShowdCount;

    static std::shared_ptr<plat::Scene> createScene();
    static std::shared_ptr<MenuSence> create();

    void addTitleSprite();
    void titleMove(int number);
    void titleMoveCallback(plat::Node* sprite);
    void scaleBigToSmallRepeat(plat::Node* sprite);
    void rotate(plat::Node* node);
    void runAnimOnce(const std::string& name, int count, float xPercent, float yPercent,
                     float scale, float delay);
    static int range_random(int a, int b);

    // Whether a dialog (or the loading overlay) is up.
    bool isShowPop() const;
    // Ends the app.
    void keyback() override;
    // Ends the app after 0.2 s.
    void doDelayExit();
    void doDelayExitCallback(plat::Node* node);

    // The consent decision, kept in the settings store. Base mode hides the My and report buttons;
    // choosing it counts as the base-mode dialog shown in this process.
    void setIsBaseMode(bool on);
    void setUserAgreeYszc(bool agreed);
    bool isUserAgreeYszc() const;
    // Tells the app's Java part the consent decision (see host_activity::callAndroid); always
    // called just before the same value is written to "isUserAgreeYszc".
    static void callAndroid(bool agreed);

    // Asks the static-content host's guardian switch whether a verification code is needed, with
    // the loading overlay up until it answers.
    void showParentVerifyByNetSet();
    // An HTTP GET; `callback` runs on the UI thread with ok true when a response with a success
    // status arrived, and its body (empty when not ok).
    void requestHttpsData(const std::string& url,
                          std::function<void(bool ok, const std::string& body)> callback);

    ParentGate& parentGate() { return parentGate_; }

    // Enters the content: starts the play-time timer once per process, opens the section list.
    void gotoGateSenceAndStartFCM();
    // What the play-time timer's thread needs: it uses no scene and no engine reference.
    struct FcmTimer {
        std::shared_ptr<plat::Clock> clock;
        std::shared_ptr<plat::UiQueue> ui;
        double startedAt = 0;  // clock time at which the play time began
    };
    // The timer's body: sleeps the play time on the engine's clock, then hands the time-up sound
    // and, 4 s later, the end of the app to the UI thread.
    static void startFangChenMiThread(FcmTimer timer);

    // Dialog flags: each tells whether its dialog is shown.
    bool firstStartShown = false;
    bool secondStartShown = false;
    bool baseModeConfirmShown = false;
    bool age14ConfirmShown = false;
    bool parentConfirmShown = false;
    bool parentVerifyShown = false;
    bool loadingShown = false;

    std::map<int, plat::Sprite*> titleSprites;

  protected:
    void applyMusicRule() override;
    void buildElements() override;
    float tickInterval() const override { return 0.5f; }
    void tick(float dt) override;
    void touchBegan(const plat::Touch& t) override;
    void keyReleased(int code) override;

  private:
    void takeSoundPictures();
    void ensureUserId();
    void addMenuElements();
    void addIcpLine();
    plat::Sprite* addPulsingPicture(const std::string& file, float px, float py, float k,
                                    bool cached);
    void listTargets();
    void buildConsentDialogs();
    void buildParentGate();
    void buildGuardianDialogs();
    void runStartCheck();
    static int playTimeMinutes();

    void switchSound();
    void openIcpSite();
    void startPressed();
    void openParentGate(int type);

    void agreeToPolicies();
    void chooseBaseMode();
    void exitWithoutConsent();
    void answerAge(bool age14OrOlder);
    void recordConsent();
    void refuseConsent();
    // The switch's answer: failure records consent; a body is decided at the next frame.
    void onParentVerifySwitch(bool ok, const std::string& body);
    void decideParentVerify(const std::string& body);
    void openStaticPage(const char* path);
    void enterAfterParentGate(int type);

    plat::TexturePtr soundOnPicture_, soundOffPicture_;
    plat::Sprite* background_ = nullptr;
    plat::Sprite* soundButton_ = nullptr;
    plat::Sprite* exitButton_ = nullptr;
    plat::Sprite* startButton_ = nullptr;
    plat::Sprite* sun_ = nullptr;
    plat::Sprite* myButton_ = nullptr;
    plat::Sprite* icpBackground_ = nullptr;
    plat::Sprite* privacyButton1_ = nullptr;
    plat::Sprite* privacyButton2_ = nullptr;
    plat::Sprite* guardianButton_ = nullptr;
    plat::Sprite* reportButton_ = nullptr;
    std::vector<app::TouchTarget> targets_;

    // The dialogs, each with its flag above, in the order a touch is offered to them.
    FirstStartDialog firstStart_{firstStartShown};
    SecondStartDialog secondStart_{secondStartShown};
    BaseModeDialog baseMode_{baseModeConfirmShown};
    Age14Dialog age14_{age14ConfirmShown};
    ParentConfirmDialog parentConfirm_{parentConfirmShown};
    ParentVerifyDialog parentVerify_{parentVerifyShown};
    LoadingOverlay loading_{loadingShown};
    ParentGate parentGate_;
};
