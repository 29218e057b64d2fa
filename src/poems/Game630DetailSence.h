#pragma once

#include <memory>

#include "platform/core/node.h"

// The poem detail scene.
class Game630DetailSence : public plat::Layer {
public:
    static int shiCiId;  // the poem shown
    static std::shared_ptr<plat::Scene> createScene(int id);
};
