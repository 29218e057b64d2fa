#include "player/Game631GameSence.h"

#include "app/settings_keys.h"
#include "browse/Game631GateSence.h"
#include "player/Game631PlaySetSence.h"
#include "player/SliderEx.h"

int Game631GameSence::id = 1;

namespace {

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
    .storyScene = Game631GameSence::createScene,
    .listScene = Game631GateSence::createScene,
    .playModeScene = Game631PlaySetSence::createScene,
};

}  // namespace

Game631GameSence::Game631GameSence() : StoryGameSence(kStratagemStories) {}

std::shared_ptr<plat::Scene> Game631GameSence::createScene(int storyId) {
    id = storyId;
    return app::sceneWith<Game631GameSence>();
}

std::shared_ptr<Game631GameSence> Game631GameSence::create() {
    return app::createLayer<Game631GameSence>();
}
