#include "poems/Game630DetailSence.h"

int Game630DetailSence::shiCiId = 1;

// Placeholder until the poem detail scene is built: an empty scene for the poem.
std::shared_ptr<plat::Scene> Game630DetailSence::createScene(int id) {
    shiCiId = id;
    auto scene = plat::Scene::create();
    scene->addChild(std::make_shared<Game630DetailSence>());
    return scene;
}
