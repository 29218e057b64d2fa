#pragma once

#include <memory>

#include "app/BaseSence.h"

// The story list of collection 632.
class Game632GateSence : public BaseSence {
public:
    static int itemId;  // the story to centre
    static std::shared_ptr<plat::Scene> createScene(int id);
};
