#pragma once

#include <memory>

#include "player/PlaySetSence.h"

// The play-mode settings of the poem detail.
class Game630PlaySetSence : public PlaySetSence {
  public:
    static int id;  // the item to return to
    static std::shared_ptr<plat::Scene> createScene(int id);
    static std::shared_ptr<Game630PlaySetSence> create();
    Game630PlaySetSence();
};
