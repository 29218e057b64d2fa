#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/BaseSence.h"
#include "app/sounds.h"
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
    // Tells the app's Java part the user's consent decision (see host_activity::callAndroid).
    static void callAndroid(bool flag);

    // Whether a dialog (or the loading overlay) is up.
    bool isShowPop() const;
    // Ends the app.
    void keyback() override;
    // Ends the app after 0.2 s.
    void doDelayExit();
    void doDelayExitCallback(plat::Node* node);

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
    struct Target {
        plat::Node* node;
        bool onlyWhenVisible;
        sound::Click click;
        void (MenuSence::*act)();
    };

    void takeSoundPictures();
    void ensureUserId();
    void addMenuElements();
    void addIcpLine();
    plat::Sprite* addPulsingPicture(const std::string& file, float px, float py, float k,
                                    bool cached);
    void listTargets();
    void runStartCheck();
    static int playTimeMinutes();

    void touchMenuTargets(plat::Vec2 p);
    void switchSound();
    void openIcpSite();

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
    std::vector<Target> targets_;
};
