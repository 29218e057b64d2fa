/*
 * Gives the shared play-mode scene its game630 values: createScene keeps the poem's id in a
 * static, and the base scene reads it back through kCollection's pointer when it leaves for
 * screens::toGame630Detail.
 */
#include "player/Game630PlaySetSence.h"

#include "app/screens.h"
#include "app/settings_keys.h"
#include "platform/engine.h"

int Game630PlaySetSence::id = 1;

namespace {

const PlaySetCollection kCollection{"game630", setting::kGame630PlayType, &Game630PlaySetSence::id,
                                    screens::toGame630Detail};

}  // namespace

Game630PlaySetSence::Game630PlaySetSence() : PlaySetSence(kCollection) {}

std::shared_ptr<plat::Scene> Game630PlaySetSence::createScene(int itemId) {
    id = itemId;
    return app::sceneWith<Game630PlaySetSence>();
}

void screens::toGame630PlaySet(int poemId) {
    plat::director().replaceScene(Game630PlaySetSence::createScene(poemId), plat::Transition::Fade);
}

std::shared_ptr<Game630PlaySetSence> Game630PlaySetSence::create() {
    return app::createLayer<Game630PlaySetSence>();
}
