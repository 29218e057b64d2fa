/*
 * Fills the table of values that turns StoryGameSence into the game632 player, with one
 * introduction panel and no bottom bar picture. Opening a story writes its number to the static id
 * and replaces the scene; the new scene reads the number through the table's pointer, and the
 * table's toStory leads back here for next, previous and repeat.
 */
#include "player/Game632GameSence.h"

#include "app/SliderEx.h"
#include "app/screens.h"
#include "app/settings_keys.h"
#include "platform/engine.h"

int Game632GameSence::id = 1;

namespace {

// Held by reference in the base class, so it must stay at namespace scope or otherwise outlive the
// scenes.
const StoryCollection kFilialStories{
    .count = 24,
    .id = &Game632GameSence::id,
    .name = "game632",
    .storedId = setting::kItemIdGame632,
    .playType = setting::kGame632PlayType,
    .voice = "gushi_24xiao/game632_",
    .bottomBar = false,
    .captionWithWords = false,
    .captionSize = 40,
    .caption = {5.8f, 86.5f},
    .pinyinY = 77,
    .titleY = 72,
    .threeEntryTitles = false,
    .panels = StoryCollection::Panels::Introduction,
    .slider = {60, 14},
    .timeLabel = {80, 17},
    .timeColour = plat::Color3B::black(),
    .back = {33, 7},
    .previous = {48, 7},
    .playPause = {63, 7},
    .next = {78, 7},
    .playMode = {91, 7},
    .disc = {14, 10},
    .discScale = 0.23f,
    .makeSlider = [] { return std::shared_ptr<SliderEx>(Game632SliderEx::create()); },
    .toStory = screens::toGame632Game,
    .toList = screens::toGame632Gate,
    .toPlayMode = screens::toGame632PlaySet,
};

}  // namespace

Game632GameSence::Game632GameSence() : StoryGameSence(kFilialStories) {}

std::shared_ptr<plat::Scene> Game632GameSence::createScene(int storyId) {
    // Has to come before the scene is built, which reads the id.
    id = storyId;
    return app::sceneWith<Game632GameSence>();
}

void screens::toGame632Game(int storyId) {
    plat::director().replaceScene(Game632GameSence::createScene(storyId), plat::Transition::Fade);
}

std::shared_ptr<Game632GameSence> Game632GameSence::create() {
    return app::createLayer<Game632GameSence>();
}
