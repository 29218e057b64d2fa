#pragma once

#include <memory>

#include "player/PlaySetSence.h"

// The play-mode settings of the filial-piety story player.
class Game632PlaySetSence : public PlaySetSence {
  public:
    static int id;  // the item to return to
    static std::shared_ptr<plat::Scene> createScene(int id);
    static std::shared_ptr<Game632PlaySetSence> create();
    Game632PlaySetSence();
};
