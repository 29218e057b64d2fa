/*
 * Fills the table of values that turns StoryGameSence into the game631 player. A story opens by
 * writing its number to the static id and building a new scene, which reads the number through the
 * table's pointer; next, previous and repeat come back in through screens::toGame631Game.
 */
#include "player/Game631GameSence.h"

#include "app/SliderEx.h"
#include "app/screens.h"
#include "app/settings_keys.h"
#include "platform/engine.h"

int Game631GameSence::id = 1;

namespace {

// The base class keeps a reference to this table, so it has to live as long as the scenes do.
// Designated initialisers must stay in the order of StoryCollection's members.
const StoryCollection kStratagemStories{
    .count = 36,
    .id = &Game631GameSence::id,
    .name = "game631",
    .storedId = setting::kItemIdGame631,
    .playType = setting::kGame631PlayType,
    .voice = "gushi_36ji/game631_",
    .bottomBar = true,
    .captionWithWords = true,
    .captionSize = 30,
    .caption = {4.5f, 82.5f},
    .pinyinY = 85,
    .titleY = 80,
    .threeEntryTitles = true,
    .panels = StoryCollection::Panels::Stratagem,
    .slider = {60, 10},
    .timeLabel = {80, 13},
    .timeColour = plat::Color3B::white(),
    .back = {37, 5},
    .previous = {52, 5},
    .playPause = {67, 5},
    .next = {82, 5},
    .playMode = {19, 12},
    .disc = {19, 5},
    .discScale = 0.25f,
    .makeSlider = [] { return std::shared_ptr<SliderEx>(Game631SliderEx::create()); },
    .toStory = screens::toGame631Game,
    .toList = screens::toGame631Gate,
    .toPlayMode = screens::toGame631PlaySet,
};

}  // namespace

Game631GameSence::Game631GameSence() : StoryGameSence(kStratagemStories) {}

std::shared_ptr<plat::Scene> Game631GameSence::createScene(int storyId) {
    // Set before the scene is built, because buildElements picks texts and voice by it.
    id = storyId;
    return app::sceneWith<Game631GameSence>();
}

void screens::toGame631Game(int storyId) {
    plat::director().replaceScene(Game631GameSence::createScene(storyId), plat::Transition::Fade);
}

std::shared_ptr<Game631GameSence> Game631GameSence::create() {
    return app::createLayer<Game631GameSence>();
}
