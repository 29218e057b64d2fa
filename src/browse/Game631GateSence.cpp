#include "browse/Game631GateSence.h"

#include "player/Game631GameSence.h"

const StoryShelf& Game631GateSence::shelf() {
    static const StoryShelf shelf{
        .name = "game631",
        .storyCount = 36,
        .cardScale = 0.7f,
        .captionWithWords = true,
        .captionFontSize = 30,
        .titleY = 45,
        .player = &Game631GameSence::createScene,
    };
    return shelf;
}
