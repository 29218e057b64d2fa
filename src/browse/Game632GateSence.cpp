#include "browse/Game632GateSence.h"

#include "player/Game632GameSence.h"

const StoryShelf& Game632GateSence::shelf() {
    static const StoryShelf shelf{
        .name = "game632",
        .storyCount = 24,
        .cardScale = 0.35f,
        .captionWithWords = false,
        .captionFontSize = 40,
        .titleY = 48,
        .player = &Game632GameSence::createScene,
    };
    return shelf;
}
