/*
 * Builds the row of section pictures and sends a finished choice to its section. The requested
 * position and the music flag are left in static members before the scene exists, and the music
 * and building steps read them from there. A choice also stores its position, which a story list
 * reads when it comes back here.
 */
#include "browse/GateSence.h"

#include <cstdio>

#include "app/GameUtil.h"
#include "app/LoadingSence.h"
#include "app/screens.h"
#include "app/settings_keys.h"
#include "app/sounds.h"
#include "platform/audio/audio.h"
#include "platform/core/director.h"
#include "platform/engine.h"

int GateSence::itemNo = 1;
bool GateSence::changeBgMusic = true;

std::shared_ptr<plat::Scene> GateSence::createScene(int item, bool changeMusic) {
    // Set before sceneWith, which takes no arguments: the new layer finds its position and music
    // flag only here.
    itemNo = item;
    changeBgMusic = changeMusic;
    return app::sceneWith<GateSence>();
}

void screens::toGate(int itemNo, bool changeBgMusic, plat::Transition how) {
    plat::director().replaceScene(GateSence::createScene(itemNo, changeBgMusic), how);
}

std::shared_ptr<GateSence> GateSence::create() { return app::createLayer<GateSence>(); }

void GateSence::applyMusicRule() {
    // With changeBgMusic false the current track plays on untouched, rather than starting again
    // from the beginning.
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
    // Picture i lands at list index i - 1, the index that the switch in selectedItemEvent relies
    // on.
    for (int i = 1; i <= LoadingSence::objNum; ++i) {
        std::snprintf(name, sizeof name, "%s%d%s", "gatebg_", i, ".png");
        addCard(name, "", 0.7f);
    }
    centreCard(itemNo);
}

void GateSence::selectedItemEvent(plat::Widget* /*sender*/, plat::ListViewEventType type) {
    if (type != plat::ListViewEventType::SelectedItemEnd) return;
    long i = list_->getCurSelectedIndex();
    sound::click(sound::Click::IfSoundOn);
    // The list counts from 0, the setting from 1: choosing the second picture gives i = 1 and
    // stores 2.
    setting::set(setting::kSavedItemNo, static_cast<int>(i + 1));
    switch (i) {
        case 0:
            screens::toGame631Gate(setting::get(setting::kItemIdGame631), plat::Transition::Fade);
            break;
        case 1:
            screens::toGame632Gate(setting::get(setting::kItemIdGame632), plat::Transition::Fade);
            break;
        case 2:
            screens::toGame630Search();
            break;
        default:
            break;
    }
}

void GateSence::keyback() {
    sound::click(sound::Click::IfSoundOn);
    screens::toMenu(plat::Transition::Fade);
}
