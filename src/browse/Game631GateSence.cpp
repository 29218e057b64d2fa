/*
 * Describes one story list as data and opens its scene centred on a given story.
 */
#include "browse/Game631GateSence.h"

#include "app/screens.h"
#include "platform/engine.h"

const StoryShelf& Game631GateSence::shelf() {
    // Built on the first call and kept, so the returned reference stays valid afterwards.
    static const StoryShelf shelf{
        .name = "game631",
        .storyCount = 36,
        .cardScale = 0.7f,
        .captionWithWords = true,
        .captionFontSize = 30,
        .titleY = 45,
        .openPlayer = &screens::toGame631Game,
    };
    return shelf;
}

void screens::toGame631Gate(int storyId, plat::Transition how) {
    plat::director().replaceScene(Game631GateSence::createScene(storyId), how);
}
