/*
 * Builds the parts that scenes share and routes their input. init() calls the virtual steps of the
 * concrete scene, then listen() binds touches and keys to the virtual handlers, so overrides
 * receive them without registering anything. The add helpers create a node, attach it to the layer
 * and fit it to win_, returning a raw pointer for further set-up.
 */
#include "app/BaseSence.h"

#include <cstdlib>

#include "app/sounds.h"
#include "platform/core/fit.h"
#include "platform/core/sprite.h"
#include "platform/engine.h"
#include "platform/input/event_dispatcher.h"
#include "platform/storage/text_table.h"
#include "platform/widgets/button.h"

// Runs after construction, as createLayer() does it, because virtual calls from a constructor
// would not reach the derived scene.
bool BaseSence::init() {
    std::srand(plat::randomSeed());
    applyMusicRule();
    // The window size and text table must be set before buildElements(): the add helpers place by
    // win_, and text() dereferences texts_.
    win_ = plat::winSize();
    texts_ = &plat::texts();
    buildElements();
    // Input and tick come after buildElements(), so their handlers can rely on the elements it
    // made.
    listen();
    schedule([this](float dt) { tick(dt); }, tickInterval(), "tick");
    return true;
}

void BaseSence::applyMusicRule() { sound::stopMusic(); }

void BaseSence::keyReleased(int code) {
    if (code == plat::keys::kBack) keyback();
}

void BaseSence::listen() {
    auto& events = plat::Engine::current().events();
    events.addTouchListener(this,
                            {
                                .onBegan =
                                    [this](const plat::Touch& t) {
                                        touchBegan(t);
                                        return true;
                                    },
                                .onMoved = [this](const plat::Touch& t) { touchMoved(t); },
                                .onEnded = [this](const plat::Touch& t) { touchEnded(t); },
                                .onCancelled = [this](const plat::Touch& t) { touchCancelled(t); },
                            });
    events.addKeyListener(this, {.onKeyReleased = [this](int code) { keyReleased(code); }});
}

const std::string& BaseSence::text(const std::string& key) const { return texts_->get(key); }

plat::Sprite* BaseSence::addPicture(const std::string& file, float px, float py, float k, int z) {
    auto* s = add(plat::Sprite::create(file), z);
    plat::fit::place(*s, win_, px, py, k);
    return s;
}

plat::Button* BaseSence::addMenuButton(
    const std::string& titleKey, float titleSize, float py, int tag,
    std::function<void(plat::Widget*, plat::TouchEventType)> handler) {
    auto* button = add(plat::Button::create("my_btn_bg.png"), 0, tag);
    button->setTitleText(text(titleKey));
    button->setTitleFontSize(titleSize);
    button->addTouchEventListener(std::move(handler));
    plat::fit::place(*button, win_, 50, py, 0.5f);
    return button;
}

plat::Sprite* BaseSence::addCachedPicture(const std::string& file, float px, float py, float k,
                                          int z) {
    auto* s = add(plat::Sprite::createFromCache(file), z);
    plat::fit::place(*s, win_, px, py, k);
    return s;
}

// A null node counts as not hit, so an element that was not built can be tested without a check.
bool BaseSence::hits(const plat::Node* node, plat::Vec2 point) {
    return node && node->worldBoundingBox().contains(point);
}
