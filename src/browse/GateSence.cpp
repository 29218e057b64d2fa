#include "browse/GateSence.h"

#include <cstdio>

#include "app/GameUtil.h"
#include "app/LoadingSence.h"
#include "app/settings_keys.h"
#include "app/sounds.h"
#include "browse/Game631GateSence.h"
#include "browse/Game632GateSence.h"
#include "menu/MenuSence.h"
#include "platform/audio/audio.h"
#include "platform/core/director.h"
#include "platform/engine.h"
#include "poems/Game630SearchSence.h"

int GateSence::itemNo = 1;
bool GateSence::changeBgMusic = true;

std::shared_ptr<plat::Scene> GateSence::createScene(int item, bool changeMusic) {
    itemNo = item;
    changeBgMusic = changeMusic;
    return app::sceneWith<GateSence>();
}

std::shared_ptr<GateSence> GateSence::create() {
    return app::createLayer<GateSence>();
}

void GateSence::applyMusicRule() {
    if (!GameUtil::isSoundOpen || !changeBgMusic) return;
    sound::stopMusic();
    plat::audio().setBackgroundMusicVolume(0.5f);
    plat::audio().playBackgroundMusic(sound::kGateMusic, true);
}

// The background comes from the texture cache only: the loading scene has decoded it.
void GateSence::buildElements() {
    addCachedPicture("gatebg.png", 50, 50, 1, -1);
    addBackButton();
    addRow(500, 25);
    char name[255];
    for (int i = 1; i <= LoadingSence::objNum; ++i) {
        std::snprintf(name, sizeof name, "%s%d%s", "gatebg_", i, ".png");
        addCard(name, "", 0.7f);
    }
    centreCard(itemNo - 1);
}

void GateSence::selectedItemEvent(plat::Widget* /*sender*/, plat::ListViewEventType type) {
    if (type != plat::ListViewEventType::SelectedItemEnd) return;
    long i = list_->getCurSelectedIndex();
    sound::click(sound::Click::IfSoundOn);
    setting::set(setting::kSavedItemNo, static_cast<int>(i + 1));
    std::shared_ptr<plat::Scene> target;
    switch (i) {
        case 0:
            target = Game631GateSence::createScene(setting::get(setting::kItemIdGame631));
            break;
        case 1:
            target = Game632GateSence::createScene(setting::get(setting::kItemIdGame632));
            break;
        case 2:
            target = Game630SearchSence::createScene();
            break;
        default:
            return;
    }
    plat::director().replaceScene(target, plat::Transition::Fade, 1.0f);
}

void GateSence::keyback() {
    sound::click(sound::Click::IfSoundOn);
    plat::director().replaceScene(MenuSence::createScene(), plat::Transition::Fade, 1.0f);
}
