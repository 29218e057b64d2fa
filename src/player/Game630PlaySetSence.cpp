#include "player/Game630PlaySetSence.h"

#include "app/settings_keys.h"
#include "poems/Game630DetailSence.h"

int Game630PlaySetSence::id = 1;

namespace {

const PlaySetCollection kCollection{"game630", setting::kGame630PlayType, &Game630PlaySetSence::id,
                                    Game630DetailSence::createScene};

}  // namespace

Game630PlaySetSence::Game630PlaySetSence() : PlaySetSence(kCollection) {}

std::shared_ptr<plat::Scene> Game630PlaySetSence::createScene(int itemId) {
    id = itemId;
    return app::sceneWith<Game630PlaySetSence>();
}

std::shared_ptr<Game630PlaySetSence> Game630PlaySetSence::create() {
    return app::createLayer<Game630PlaySetSence>();
}
