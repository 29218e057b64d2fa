#include "player/Game632PlaySetSence.h"

#include "app/settings_keys.h"
#include "player/Game632GameSence.h"

int Game632PlaySetSence::id = 1;

namespace {

const PlaySetCollection kCollection{"game632", setting::kGame632PlayType, &Game632PlaySetSence::id,
                                    Game632GameSence::createScene};

}  // namespace

Game632PlaySetSence::Game632PlaySetSence() : PlaySetSence(kCollection) {}

std::shared_ptr<plat::Scene> Game632PlaySetSence::createScene(int itemId) {
    id = itemId;
    return app::sceneWith<Game632PlaySetSence>();
}

std::shared_ptr<Game632PlaySetSence> Game632PlaySetSence::create() {
    return app::createLayer<Game632PlaySetSence>();
}
