#pragma once

#include <memory>

#include "player/StoryGameSence.h"

// The story player of the 24 filial-piety stories.
class Game632GameSence : public StoryGameSence {
  public:
    static int id;  // the story shown, 1-based
    static std::shared_ptr<plat::Scene> createScene(int id);
    static std::shared_ptr<Game632GameSence> create();
    Game632GameSence();
};
