#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/core/geometry.h"
#include "platform/core/node.h"
#include "platform/input/touch.h"

namespace plat {
class Button;
class Label;
class Sprite;
class TextTable;
class Widget;
enum class TouchEventType;
}  // namespace plat

// The skeleton of every scene class after the loading scene. init() runs the creation steps that
// all scenes share, in order: seed the random generator, apply the scene's music rule, read the
// window size and the text table, build the scene's own elements, bind a touch listener (which
// claims every touch and swallows none) and a key listener to the layer, and schedule the
// scene's tick. A scene class overrides the steps it makes its own.
class BaseSence : public plat::Layer {
  public:
    bool init();
    // The scene's back action; the back key runs exactly this.
    virtual void keyback() = 0;

  protected:
    // Default music rule: stop the background music if it plays, whatever the sound switch says.
    virtual void applyMusicRule();
    virtual void buildElements() = 0;
    virtual float tickInterval() const { return 2.0f; }
    virtual void tick(float /*dt*/) {}

    virtual void touchBegan(const plat::Touch& /*t*/) {}
    virtual void touchMoved(const plat::Touch& /*t*/) {}
    virtual void touchEnded(const plat::Touch& /*t*/) {}
    virtual void touchCancelled(const plat::Touch& /*t*/) {}
    // Runs keyback() on the back key; other keys do nothing.
    virtual void keyReleased(int code);

    // The text of a key of the text table ("" when it lacks the key).
    const std::string& text(const std::string& key) const;
    // A picture at (px %, py %) of the window with window-fit scale k, loaded on first use.
    plat::Sprite* addPicture(const std::string& file, float px, float py, float k, int z = 0);
    // The same, taken from the texture cache only (empty when the picture is not cached).
    plat::Sprite* addCachedPicture(const std::string& file, float px, float py, float k, int z = 0);
    // A "my_btn_bg.png" button titled with the text of `titleKey`, centred at (50 %, py %) with
    // window-fit scale 0.5, tagged, reporting to `handler`: the buttons of the My-centre menus.
    plat::Button* addMenuButton(const std::string& titleKey, float titleSize, float py, int tag,
                                std::function<void(plat::Widget*, plat::TouchEventType)> handler);
    // Whether the touch point lies in the node's box on the window.
    static bool hits(const plat::Node* node, plat::Vec2 point);

    plat::Size win_;
    const plat::TextTable* texts_ = nullptr;

  private:
    void listen();
};

namespace app {

// Allocates a scene class's layer and runs its creation steps; nullptr when they fail.
template <class T>
std::shared_ptr<T> createLayer() {
    auto layer = std::make_shared<T>();
    return layer->init() ? layer : nullptr;
}

// A fresh engine scene holding T::create() as its only child.
template <class T>
std::shared_ptr<plat::Scene> sceneWith() {
    auto scene = plat::Scene::create();
    if (auto layer = T::create()) scene->addChild(layer);
    return scene;
}

}  // namespace app
