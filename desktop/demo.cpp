/*
 * Builds an endless run of demo pages. startDemo runs a scene holding a DemoLayer for page 0, and
 * the end of each touch on a layer puts a new scene with the next page in place of its own. The
 * page number is the only state handed on, and its parity picks both the background and the
 * transition.
 */
#include "desktop/demo.h"

#include "platform/actions/action.h"
#include "platform/core/director.h"
#include "platform/core/fit.h"
#include "platform/core/label.h"
#include "platform/core/sprite.h"
#include "platform/engine.h"
#include "platform/input/event_dispatcher.h"

namespace {

class DemoLayer : public plat::Layer {
  public:
    explicit DemoLayer(int page) {
        using namespace plat;
        Size win = winSize();
        Color4B bg = page % 2 ? Color4B{250, 236, 200, 255} : Color4B{200, 230, 250, 255};
        add(ColorLayer::create(bg, win), -1);
        auto* sun = add(Sprite::create("sunshine.png"));
        fit::place(*sun, win, 50, 70, 0.6f);
        sun->runAction(repeatForever(rotateBy(2, 180)));
        auto* title = add(Label::create("小朋友，你好！点一下换一页", "Arial", 30, {400, 120},
                                        HAlign::Center, VAlign::Center));
        title->setColor(Color3B{60, 60, 120});
        fit::place(*title, win, 50, 40, 1);
        // The two factors multiply to 1, so the title is back at its starting size after each
        // round; otherwise the endless repeat would make it drift.
        title->runAction(repeatForever(sequence(scaleBy(0.5f, 1.1f), scaleBy(0.5f, 1 / 1.1f))));
        Engine::current().events().addTouchListener(
            this, {
                      .onBegan = [](const Touch&) { return true; },
                      .onEnded =
                          [page](const Touch&) {
                              // The page is captured by value because the constructor's parameter
                              // is long gone when a touch ends. From page 0 the next page is 1,
                              // reached with FlipX.
                              auto next = Scene::create();
                              next->add(std::make_shared<DemoLayer>(page + 1));
                              director().replaceScene(
                                  next, page % 2 ? Transition::Fade : Transition::FlipX);
                          },
                  });
        Engine::current().events().addKeyListener(this, {.onKeyReleased = [](int code) {
                                                      if (code == keys::kBack) director().end();
                                                  }});
    }
};

}  // namespace

void startDemo() {
    auto scene = plat::Scene::create();
    scene->add(std::make_shared<DemoLayer>(0));
    plat::director().runWithScene(scene);
}
