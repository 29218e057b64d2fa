#pragma once

#include <memory>

#include "player/StoryGameSence.h"

// The story player of the 36 stratagem stories.
class Game631GameSence : public StoryGameSence {
  public:
    static int id;  // the story shown, 1-based
    static std::shared_ptr<plat::Scene> createScene(int id);
    static std::shared_ptr<Game631GameSence> create();
    Game631GameSence();
};
