#pragma once

#include "browse/StoryGateSence.h"

// The list of the 36 stratagem stories.
class Game631GateSence final : public StoryGateFamily<Game631GateSence> {
  public:
    static const StoryShelf& shelf();
};
