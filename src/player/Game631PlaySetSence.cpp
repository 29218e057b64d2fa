#include "player/Game631PlaySetSence.h"

#include "app/settings_keys.h"
#include "player/Game631GameSence.h"

int Game631PlaySetSence::id = 1;

namespace {

const PlaySetCollection kCollection{"game631", setting::kGame631PlayType, &Game631PlaySetSence::id,
                                    Game631GameSence::createScene};

}  // namespace

Game631PlaySetSence::Game631PlaySetSence() : PlaySetSence(kCollection) {}

std::shared_ptr<plat::Scene> Game631PlaySetSence::createScene(int itemId) {
    id = itemId;
    return app::sceneWith<Game631PlaySetSence>();
}

std::shared_ptr<Game631PlaySetSence> Game631PlaySetSence::create() {
    return app::createLayer<Game631PlaySetSence>();
}
