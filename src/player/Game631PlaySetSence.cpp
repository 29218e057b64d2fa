/*
 * Gives the shared play-mode scene its game631 values: the story number passed to createScene
 * waits in a static while the settings are open, and the base scene hands it to
 * screens::toGame631Game on leaving, so the same story opens again.
 */
#include "player/Game631PlaySetSence.h"

#include "app/screens.h"
#include "app/settings_keys.h"
#include "platform/engine.h"

int Game631PlaySetSence::id = 1;

namespace {

const PlaySetCollection kCollection{"game631", setting::kGame631PlayType, &Game631PlaySetSence::id,
                                    screens::toGame631Game};

}  // namespace

Game631PlaySetSence::Game631PlaySetSence() : PlaySetSence(kCollection) {}

std::shared_ptr<plat::Scene> Game631PlaySetSence::createScene(int itemId) {
    id = itemId;
    return app::sceneWith<Game631PlaySetSence>();
}

void screens::toGame631PlaySet(int storyId) {
    plat::director().replaceScene(Game631PlaySetSence::createScene(storyId),
                                  plat::Transition::Fade);
}

std::shared_ptr<Game631PlaySetSence> Game631PlaySetSence::create() {
    return app::createLayer<Game631PlaySetSence>();
}
