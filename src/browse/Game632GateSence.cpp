/*
 * Supplies the fixed values that make the shared story list show the game632 collection, and
 * switches the running scene to that list.
 */
#include "browse/Game632GateSence.h"

#include "app/screens.h"
#include "platform/engine.h"

const StoryShelf& Game632GateSence::shelf() {
    // Built once, on the first call; each list scene keeps a reference to it, so it must outlive
    // them.
    static const StoryShelf shelf{
        .name = "game632",
        .storyCount = 24,
        .cardScale = 0.35f,
        .captionWithWords = false,
        .captionFontSize = 40,
        .titleY = 48,
        .openPlayer = &screens::toGame632Game,
    };
    return shelf;
}

void screens::toGame632Gate(int storyId, plat::Transition how) {
    plat::director().replaceScene(Game632GateSence::createScene(storyId), how);
}
