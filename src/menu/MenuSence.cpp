#include "menu/MenuSence.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "app/GameUtil.h"
#include "app/build_settings.h"
#include "app/host_activity.h"
#include "app/screens.h"
#include "app/settings_keys.h"
#include "platform/actions/action.h"
#include "platform/audio/audio.h"
#include "platform/core/clock.h"
#include "platform/core/director.h"
#include "platform/core/fit.h"
#include "platform/core/label.h"
#include "platform/core/sprite.h"
#include "platform/core/ui_queue.h"
#include "platform/engine.h"
#include "platform/host/host.h"
#include "platform/net/http_client.h"
#include "platform/render/texture_cache.h"

int MenuSence::baseModeConfirmShowdCount = 0;

namespace {

constexpr char kTimeUpSound[] = "parentgate_fcm_timeup.mp3";
constexpr double kEndAfterTimeUp = 4.0;
// The play-time slider's range; the play time is its value + 10 minutes.
constexpr int kMaxPlayTimeSlider = 170;

struct Spot {
    float x, y;
};
// Title characters 1 to 8: two rows of four.
constexpr Spot kTitleSpots[] = {{14, 80}, {38, 80}, {62, 80}, {86, 80},
                                {14, 65}, {38, 65}, {62, 65}, {86, 65}};

}  // namespace

std::shared_ptr<plat::Scene> MenuSence::createScene() { return app::sceneWith<MenuSence>(); }

void screens::toMenu(plat::Transition how) {
    plat::director().replaceScene(MenuSence::createScene(), how);
}

std::shared_ptr<MenuSence> MenuSence::create() { return app::createLayer<MenuSence>(); }

void MenuSence::applyMusicRule() {
    if (GameUtil::isSoundOpen) sound::startMusic(sound::kMenuMusic);
}

void MenuSence::buildElements() {
    takeSoundPictures();
    ensureUserId();
    addMenuElements();
    listTargets();
    runStartCheck();
}

void MenuSence::takeSoundPictures() {
    soundOnPicture_ = plat::textures().getTextureForKey("btn_sound_open.png");
    soundOffPicture_ = plat::textures().getTextureForKey("btn_sound_close.png");
}

// Six random digits, then the seconds since 1970: made once per installation.
void MenuSence::ensureUserId() {
    if (!setting::get(setting::kUserId).empty()) return;
    std::uniform_int_distribution<int> sixDigits(100000, 999999);
    std::string id = std::to_string(sixDigits(sharedRandomEngine())) +
                     std::to_string(static_cast<long long>(DateUtils::getMillSecond()));
    setting::set(setting::kUserId, id);
}

void MenuSence::addMenuElements() {
    background_ = addCachedPicture("menubg.png", 50, 50, 1, -1);
    soundButton_ = add(
        plat::Sprite::createWithTexture(GameUtil::isSoundOpen ? soundOnPicture_ : soundOffPicture_),
        1);
    plat::fit::place(*soundButton_, win_, 90, 7, 1);
    exitButton_ = addCachedPicture("btn_exit.png", 10, 7, 1, 1);
    startButton_ = addCachedPicture("btn_start1.png", 50, 23, 1, 1);
    plat::fit::uniformScale(*startButton_, win_, 0.8f);
    scaleBigToSmallRepeat(startButton_);
    sun_ = addCachedPicture("sunshine.png", 50, 73, 0.6f);
    addTitleSprite();
    myButton_ = addPulsingPicture("my_menu_btn.png", 91, 52, 0.3f, false);
    addIcpLine();
    privacyButton1_ = addPulsingPicture("yszc_showbtn1.png", 9, 52, 0.3f, true);
    privacyButton2_ = addPulsingPicture("yszc_showbtn2.png", 9, 46, 0.3f, true);
    buildConsentDialogs();
    guardianButton_ = addPulsingPicture("parentgate_menu_btn_set.png", 9, 40, 0.3f, false);
    buildParentGate();
    reportButton_ = addPulsingPicture("c_jubao_show_btn.png", 9, 34, 0.3f, false);
    buildGuardianDialogs();
}

plat::Sprite* MenuSence::addPulsingPicture(const std::string& file, float px, float py, float k,
                                           bool cached) {
    plat::Sprite* s = cached ? addCachedPicture(file, px, py, k) : addPicture(file, px, py, k);
    scaleBigToSmallRepeat(s);
    return s;
}

void MenuSence::addIcpLine() {
    icpBackground_ = addPicture("app_beian_number_bg.png", 50, 2.5f, 1);
    plat::fit::scale(*icpBackground_, win_, 0.55f, 0.82f);
    auto* line = add(plat::Label::create(text("app_beian_number"), "Arial", 36));
    plat::fit::place(*line, win_, 50, 2.5f, 0.5f);
    line->setTextColor(plat::Color3B::white());
}

// The first-start and second-start dialogs (z 5).
void MenuSence::buildConsentDialogs() {
    firstStart_.build(*this, win_,
                      {.agree = [this] { agreeToPolicies(); },
                       .disagree = [this] { secondStart_.show(); },
                       .openPage = [this](const char* path) { openStaticPage(path); }});
    secondStart_.build(*this, win_,
                       {.agree = [this] { agreeToPolicies(); },
                        .baseMode = [this] { chooseBaseMode(); },
                        .exit = [this] { exitWithoutConsent(); }});
}

// The parent-gate panel (z 6).
void MenuSence::buildParentGate() {
    parentGate_.initParentGateDialog(*this, win_,
                                     {.passed = [this](int type) { enterAfterParentGate(type); }});
}

// The base-mode dialog, the age question and the guardian confirmation (z 5), the verification
// dialog and the loading overlay (z 6 to 8).
void MenuSence::buildGuardianDialogs() {
    baseMode_.build(*this, win_, {.readPolicies = [this] { firstStart_.show(); }});
    age14_.build(*this, win_, {.answered = [this](bool older) { answerAge(older); }});
    parentConfirm_.build(*this, win_,
                         {.yes = [this] { firstStart_.show(); },
                          .exit = [this] { exitWithoutConsent(); },
                          .openPage = [this](const char* path) { openStaticPage(path); }});
    parentVerify_.build(
        *this, win_,
        {.accepted = [this] { recordConsent(); }, .cancelled = [this] { firstStart_.show(); }});
    loading_.build(*this, win_);
}

// The menu's own targets in the order a touch tests them; the first hit acts. The exit and start
// buttons are hit even when hidden.
void MenuSence::listTargets() {
    using sound::Click;
    auto showFirstStart = [this] { firstStart_.show(); };
    targets_ = {
        {soundButton_, Click::None, [this] { switchSound(); }},
        {exitButton_, Click::None, [this] { keyback(); }, false},
        {privacyButton1_, Click::IfSoundOn, showFirstStart},
        {privacyButton2_, Click::IfSoundOn, showFirstStart},
        {guardianButton_, Click::Always, [this] { openParentGate(ParentGate::kForSettings); }},
        {myButton_, Click::Always, [] { screens::toMy(plat::Transition::Fade); }},
        {reportButton_, Click::IfSoundOn, [] { screens::toJubao(); }},
        {icpBackground_, Click::IfSoundOn, [this] { openIcpSite(); }},
        {startButton_, Click::IfSoundOn, [this] { startPressed(); }, false},
    };
}

// Base mode asks nothing (its dialog once per process); otherwise the legacy use counter counts
// as consent, and without consent the age question comes first.
void MenuSence::runStartCheck() {
    if (setting::get(setting::kIsBaseMode)) {
        myButton_->setVisible(false);
        reportButton_->setVisible(false);
        if (baseModeConfirmShowdCount++ == 0) baseMode_.show();
        return;
    }
    if (setting::get(setting::kAppUseTimeNew) > 0) {
        setting::set(setting::kAppUseTimeNew, 0);
        recordConsent();
    }
    if (!isUserAgreeYszc()) age14_.show();
}

void MenuSence::addTitleSprite() {
    rotate(sun_);
    char name[255];
    for (int n = 1; n <= 8; ++n) {
        std::snprintf(name, sizeof name, "%s%d%s", "title_", n, ".png");
        const Spot& at = kTitleSpots[n - 1];
        auto* title = addCachedPicture(name, at.x, at.y, 0.55f);
        title->setTag(n);
        titleSprites[n] = title;
    }
    titleMove(1);
}

// One character swells and shrinks for 1 s, then the next one; after 8 comes 1.
void MenuSence::titleMove(int number) {
    auto it = titleSprites.find(number);
    if (it == titleSprites.end()) return;
    auto grow = plat::scaleBy(0.5f, 1.1f);
    auto shrink = grow->reverse();
    it->second->runAction(
        plat::sequence(std::move(grow), std::move(shrink),
                       plat::callFuncN([this](plat::Node* s) { titleMoveCallback(s); })));
}

void MenuSence::titleMoveCallback(plat::Node* sprite) {
    int t = sprite->tag();
    titleMove(t < 8 ? t + 1 : 1);
}

void MenuSence::scaleBigToSmallRepeat(plat::Node* sprite) {
    auto grow = plat::scaleBy(0.6f, 1.1f);
    auto shrink = grow->reverse();
    sprite->runAction(plat::repeatForever(plat::sequence(std::move(grow), std::move(shrink))));
}

void MenuSence::rotate(plat::Node* node) {
    node->runAction(plat::repeatForever(plat::rotateBy(2.0f, 180)));
}

void MenuSence::tick(float /*dt*/) {
    runAnimOnce("firework", 6, range_random(5, 95), range_random(40, 90), 0.8f, 0.2f);
}

void MenuSence::runAnimOnce(const std::string& name, int count, float xPercent, float yPercent,
                            float scale, float delay) {
    char file[255];
    plat::Animation animation;
    for (int i = 1; i <= count; ++i) {
        std::snprintf(file, sizeof file, "%s%d%s", name.c_str(), i, ".png");
        animation.frames.push_back(plat::textures().getTextureForKey(file));
    }
    animation.delayPerUnit = delay;
    animation.restoreOriginalFrame = false;
    auto* sprite = add(plat::Sprite::createWithTexture(animation.frames.front()), 3);
    plat::fit::place(*sprite, win_, xPercent, yPercent, scale);
    sprite->runAction(plat::sequence(plat::animate(std::move(animation)), plat::removeSelf()));
}

int MenuSence::range_random(int a, int b) { return a + std::rand() % (b - a + 1); }

bool MenuSence::isShowPop() const {
    return firstStartShown || secondStartShown || baseModeConfirmShown || age14ConfirmShown ||
           parentConfirmShown || parentVerifyShown || loadingShown;
}

// The open quiz takes its touches through its own buttons; else the first dialog shown, in this
// order, tests its targets (the age question and the loading overlay have none); the menu's
// targets act only when no dialog is up.
void MenuSence::touchBegan(const plat::Touch& t) {
    if (parentGate_.isVisible()) return;
    MenuDialog* dialogs[] = {&firstStart_,    &secondStart_,  &baseMode_, &age14_,
                             &parentConfirm_, &parentVerify_, &loading_};
    for (MenuDialog* dialog : dialogs)
        if (dialog->isShown()) return dialog->touch(t.location);
    app::touchFirstHit(targets_, t.location);
}

void MenuSence::switchSound() {
    if (GameUtil::isSoundOpen) {
        GameUtil::isSoundOpen = false;
        sound::stopMusic();
        soundButton_->setTexture(soundOffPicture_);
        return;
    }
    sound::click(sound::Click::Always);
    GameUtil::isSoundOpen = true;
    plat::audio().setBackgroundMusicVolume(0.5f);
    plat::audio().playBackgroundMusic(sound::kMenuMusic, true);
    soundButton_->setTexture(soundOnPicture_);
}

void MenuSence::openIcpSite() { plat::host().openUrl(build_settings::kIcpSite); }

void MenuSence::startPressed() {
    if (setting::get(setting::kUserSelectedParentAllow) == 1)
        openParentGate(ParentGate::kForStart);
    else
        gotoGateSenceAndStartFCM();
}

// The quiz opens once the touch that asks for it has been dispatched: opened at once, its digit
// key that then lies under the finger would take the same touch as an answer.
void MenuSence::openParentGate(int type) {
    std::weak_ptr<plat::Node> self = shared_from_this();
    plat::runOnUiThread([this, self, type] {
        if (self.lock()) parentGate_.showParentGateDialog(type);
    });
}

void MenuSence::enterAfterParentGate(int type) {
    if (type == ParentGate::kForSettings)
        screens::toFangChenMiSet();
    else
        gotoGateSenceAndStartFCM();
}

void MenuSence::openStaticPage(const char* path) {
    plat::host().openUrl(std::string("https://") + build_settings::kStaticHost + path);
}

// ---- consent

// Agreeing leaves base mode; consent is recorded only once the guardian check has passed.
void MenuSence::agreeToPolicies() {
    setIsBaseMode(false);
    showParentVerifyByNetSet();
}

void MenuSence::chooseBaseMode() {
    setIsBaseMode(true);
    refuseConsent();
}

void MenuSence::exitWithoutConsent() {
    setIsBaseMode(false);
    refuseConsent();
    doDelayExit();
}

void MenuSence::answerAge(bool age14OrOlder) {
    setting::set(setting::kAge14More, age14OrOlder);
    if (age14OrOlder)
        firstStart_.show();
    else
        parentConfirm_.show();
}

void MenuSence::recordConsent() {
    callAndroid(true);
    setUserAgreeYszc(true);
}

void MenuSence::refuseConsent() {
    callAndroid(false);
    setUserAgreeYszc(false);
}

void MenuSence::setIsBaseMode(bool on) {
    setting::set(setting::kIsBaseMode, on);
    myButton_->setVisible(!on);
    reportButton_->setVisible(!on);
    if (on) ++baseModeConfirmShowdCount;
}

void MenuSence::setUserAgreeYszc(bool agreed) { setting::set(setting::kIsUserAgreeYszc, agreed); }

bool MenuSence::isUserAgreeYszc() const { return setting::get(setting::kIsUserAgreeYszc); }

void MenuSence::callAndroid(bool agreed) { host_activity::callAndroid(agreed); }

// ---- guardian switch

void MenuSence::showParentVerifyByNetSet() {
    loading_.show();
    std::string url = std::string("https://") + build_settings::kStaticHost + "/" +
                      build_settings::kPackageName + "/pvset.txt";
    requestHttpsData(url,
                     [this](bool ok, const std::string& body) { onParentVerifySwitch(ok, body); });
}

// An answer with an error status counts as no answer: the switch file is not there.
void MenuSence::requestHttpsData(const std::string& url,
                                 std::function<void(bool ok, const std::string& body)> callback) {
    plat::HttpRequest request;
    request.url = url;
    request.onComplete = [callback = std::move(callback)](const plat::HttpResponse& r) {
        bool ok = r.ok && r.status >= 200 && r.status < 300;
        callback(ok, ok ? r.body : "");
    };
    request.owner = weak_from_this();
    plat::http().send(std::move(request));
}

void MenuSence::onParentVerifySwitch(bool ok, const std::string& body) {
    loading_.hide();
    if (!ok) {
        recordConsent();
        return;
    }
    std::weak_ptr<plat::Node> self = shared_from_this();
    plat::runOnUiThread([this, self, body] {
        if (self.lock()) decideParentVerify(body);
    });
}

// "2" asks every user for the code, "1" only a user who answered under 14; any other body asks
// nothing.
void MenuSence::decideParentVerify(const std::string& body) {
    bool ask = body == "2" || (body == "1" && !setting::get(setting::kAge14More));
    if (ask)
        parentVerify_.show();
    else
        recordConsent();
}

void MenuSence::keyReleased(int code) {
    if (code == plat::keys::kBack && !isShowPop()) keyback();
}

void MenuSence::keyback() { plat::director().end(); }

// Runs on the background, which lives as long as the scene whether or not it is shown.
void MenuSence::doDelayExit() {
    background_->runAction(plat::sequence(
        plat::delay(0.2f), plat::callFuncN([this](plat::Node* n) { doDelayExitCallback(n); })));
}

void MenuSence::doDelayExitCallback(plat::Node* /*node*/) { plat::director().end(); }

void MenuSence::gotoGateSenceAndStartFCM() {
    if (!GameUtil::isFcmThreadStart) {
        GameUtil::isFcmThreadStart = true;
        GameUtil::fcmMinute = playTimeMinutes();
        auto& engine = plat::Engine::current();
        FcmTimer timer{engine.clockHandle(), engine.uiHandle(), engine.time()};
        plat::startDetached([timer] { startFangChenMiThread(timer); });
    }
    screens::toGate(setting::get(setting::kSavedItemNo), true, plat::Transition::Fade);
}

// A stored value outside the slider's range (a damaged store) is held to it, so the play time stays
// between 10 and 180 minutes.
int MenuSence::playTimeMinutes() {
    return std::clamp(setting::get(setting::kUserSelectedPercent), 0, kMaxPlayTimeSlider) + 10;
}

// The sleeps end early only when the engine shuts down; the thread then stops without touching
// it. Wake-ups are measured from the start so that they do not drift with thread scheduling.
void MenuSence::startFangChenMiThread(FcmTimer timer) {
    int minutes = GameUtil::fcmMinute;
    double timeUpAt = timer.startedAt + (minutes >= 1 ? minutes * 60.0 : 0.0);
    if (!timer.clock->sleepFor(timeUpAt - timer.clock->now())) return;
    timer.ui->post([] {
        plat::audio().stopAllEffects();
        sound::stopMusic();
        plat::audio().playBackgroundMusic(kTimeUpSound, false);
    });
    if (!timer.clock->sleepFor(timeUpAt + kEndAfterTimeUp - timer.clock->now())) return;
    timer.ui->post([] { plat::director().end(); });
}
