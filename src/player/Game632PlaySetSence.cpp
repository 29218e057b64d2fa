/*
 * Gives the shared play-mode scene its game632 values: the story number passed to createScene
 * waits in a static while the settings are open, and the base scene hands it to
 * screens::toGame632Game on leaving, so the same story opens again.
 */
#include "player/Game632PlaySetSence.h"

#include "app/screens.h"
#include "app/settings_keys.h"
#include "platform/engine.h"

int Game632PlaySetSence::id = 1;

namespace {

const PlaySetCollection kCollection{"game632", setting::kGame632PlayType, &Game632PlaySetSence::id,
                                    screens::toGame632Game};

}  // namespace

Game632PlaySetSence::Game632PlaySetSence() : PlaySetSence(kCollection) {}

std::shared_ptr<plat::Scene> Game632PlaySetSence::createScene(int itemId) {
    id = itemId;
    return app::sceneWith<Game632PlaySetSence>();
}

void screens::toGame632PlaySet(int storyId) {
    plat::director().replaceScene(Game632PlaySetSence::createScene(storyId),
                                  plat::Transition::Fade);
}

std::shared_ptr<Game632PlaySetSence> Game632PlaySetSence::create() {
    return app::createLayer<Game632PlaySetSence>();
}
