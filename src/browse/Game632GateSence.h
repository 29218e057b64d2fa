#pragma once

#include "browse/StoryGateSence.h"

// The list of the 24 filial-piety stories.
class Game632GateSence final : public StoryGateFamily<Game632GateSence> {
  public:
    static const StoryShelf& shelf();
};
