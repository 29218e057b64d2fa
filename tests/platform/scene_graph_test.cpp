// Actions, ticks, scene release and touch dispatch on the virtual clock.
#include <gtest/gtest.h>

#include "platform/actions/action.h"
#include "platform/core/sprite.h"
#include "platform/core/widget.h"
#include "platform/host/host.h"
#include "platform/input/event_dispatcher.h"
#include "support/scene_harness.h"

using namespace plat;
using plimo::test::SceneHarness;

namespace {

// The scene is handed its own share of the layer. A caller that passes a temporary, or lets its
// own pointer go, leaves the scene holding the layer, which the release tests below rely on to see
// a weak pointer expire.
std::shared_ptr<Scene> sceneWith(std::shared_ptr<Node> layer) {
    auto s = Scene::create();
    s->addChild(std::move(layer));
    return s;
}

// Writes each touch call it receives to a shared log as "name:event", so that a test can compare
// the order across several widgets with one list. The log is held by reference and must outlive
// the touches sent to the box.
struct Box : Widget {
    explicit Box(std::vector<std::string>& log, std::string name, bool accept = true)
        : log_(log), name_(std::move(name)), accept_(accept) {
        setTouchEnabled(true);
        setContentSize({100, 100});
    }
    bool onTouchBegan(const Touch&) override {
        log_.push_back(name_ + ":began");
        // The answer decides the claim: true makes this box the owner of the touch and brings it
        // the end event, false passes the touch on to the next widget behind it.
        return accept_;
    }
    void onTouchEnded(const Touch&) override { log_.push_back(name_ + ":ended"); }
    void onTouchCancelled(const Touch&) override { log_.push_back(name_ + ":cancelled"); }
    std::vector<std::string>& log_;
    std::string name_;
    bool accept_;
};

}  // namespace

TEST(Actions, TimingsFollowTheVirtualClock) {
    SceneHarness h;
    auto layer = std::make_shared<Layer>();
    auto* n = layer->add(Node::create());
    std::vector<double> calls;
    n->runAction(sequence(moveBy(1.0f, {100, 0}),
                          callFunc([&] { calls.push_back(h.engine().time()); }), delay(0.5f),
                          scaleBy(0.5f, 2.0f)));
    h.run(sceneWith(layer));
    h.wait(0.5);
    // At 100 units a second the tolerance of 3 units stands for 0.03 s, the same slack as the
    // call-back's time gets below; the final position and scale must be exact.
    EXPECT_NEAR(n->position().x, 50, 3);
    h.wait(0.5);
    ASSERT_EQ(calls.size(), 1u) << "the call-back runs in the frame the move ends";
    EXPECT_NEAR(calls[0], 1.0, 0.03);
    EXPECT_FLOAT_EQ(n->position().x, 100);
    h.wait(1.0);
    EXPECT_FLOAT_EQ(n->scaleX(), 2.0f);
    EXPECT_EQ(n->numberOfRunningActions(), 0u);
}

TEST(Actions, ReversePulseRepeatsForeverAndBlinkRestoresVisibility) {
    SceneHarness h;
    auto layer = std::make_shared<Layer>();
    auto* pulse = layer->add(Node::create());
    auto up = scaleBy(0.6f, 1.1f);
    // The reverse is made while up still owns its action; after the moves in the next line there
    // would be nothing left to reverse.
    auto down = up->reverse();
    pulse->runAction(repeatForever(sequence(std::move(up), std::move(down))));
    auto* blinker = layer->add(Node::create());
    blinker->runAction(blink(1.0f, 4));
    h.run(sceneWith(layer));
    h.wait(0.6);
    EXPECT_NEAR(pulse->scaleX(), 1.1f, 0.01f);
    // 0.6 s is already gone, so this reaches 6.0 s. An even number of legs ends on a shrinking
    // one, and the blink of 1.0 s is long over by then.
    h.wait(0.6 * 9);  // ten legs: back to 1.0, still running
    EXPECT_NEAR(pulse->scaleX(), 1.0f, 0.01f);
    EXPECT_EQ(pulse->numberOfRunningActions(), 1u);
    EXPECT_TRUE(blinker->isVisible());
}

TEST(Actions, RemoveSelfEndsTheNodeAndItsActions) {
    SceneHarness h;
    auto layer = std::make_shared<Layer>();
    auto* n = layer->add(Node::create());
    int after = 0;
    // The removal comes at 0.2 s and the call-back would follow it at once, so the wait of 0.5 s
    // leaves ample time for a wrong call to show.
    n->runAction(sequence(delay(0.2f), removeSelf(), callFunc([&] { ++after; })));
    h.run(sceneWith(layer));
    h.wait(0.5);
    EXPECT_TRUE(layer->children().empty());
    EXPECT_EQ(after, 0) << "nothing of a removed node runs";
}

TEST(Scenes, AReleasedSceneRunsNothingAgain) {
    SceneHarness h;
    int ticks = 0, actions = 0, touches = 0, keys = 0;
    // Watches the layer without keeping it alive. The block below ends the test's own share, and
    // the listeners are given a plain pointer, so the layer's life depends on the scene.
    std::weak_ptr<Node> oldLayer;
    {
        auto layer = std::make_shared<Layer>();
        oldLayer = layer;
        layer->schedule([&](float) { ++ticks; }, 0.1f);
        layer->runAction(repeatForever(sequence(delay(0.1f), callFunc([&] { ++actions; }))));
        h.engine().events().addTouchListener(layer.get(), {.onBegan = [&](const Touch&) {
                                                 ++touches;
                                                 return true;
                                             }});
        h.engine().events().addKeyListener(layer.get(), {.onKeyReleased = [&](int) { ++keys; }});
        h.run(sceneWith(layer));
    }
    h.wait(0.3);
    EXPECT_GT(ticks, 0);
    EXPECT_GT(actions, 0);
    // The counters live in the test and not in the layer, so they can still be read after the
    // layer is gone.
    h.engine().director().replaceScene(sceneWith(std::make_shared<Layer>()), Transition::Fade);
    h.wait(0.5);
    h.tap(50, 50);  // during the transition: no input anywhere
    h.back();
    // Together with the 0.5 s before the tap this passes 1.1 s, enough for the fade to finish.
    h.wait(0.6);
    EXPECT_TRUE(oldLayer.expired()) << "released when the transition ends";
    // Ticks and actions may have gone on during the fade, so their counts are taken after the
    // release and must then stand still for a second. Touches and keys must stay at zero
    // throughout, as no input was sent before the fade.
    int t = ticks, a = actions;
    h.tap(50, 50);
    h.back();
    h.wait(1.0);
    EXPECT_EQ(ticks, t);
    EXPECT_EQ(actions, a);
    EXPECT_EQ(touches, 0);
    EXPECT_EQ(keys, 0);
    // One record comes from the first scene and one from the replacement, hence index 1 for the
    // fade.
    auto scenes = h.trace("scene");
    ASSERT_EQ(scenes.size(), 2u);
    EXPECT_EQ(scenes[1].get("name"), "Layer");
    EXPECT_EQ(scenes[1].get("transition"), "fade");
}

TEST(Scenes, TheOldSceneIsReleasedExactlyWhenItsTransitionEnds) {
    SceneHarness h;
    std::weak_ptr<Node> old;
    {
        auto l = std::make_shared<Layer>();
        old = l;
        h.run(sceneWith(l));
    }
    h.engine().director().replaceScene(sceneWith(std::make_shared<Layer>()), Transition::FadeDown);
    // The two waits put the end of the transition between 0.95 s and 1.05 s: the old layer must
    // survive the first check and be gone at the second.
    h.wait(0.95);
    EXPECT_FALSE(old.expired());
    EXPECT_TRUE(h.engine().director().isInTransition());
    h.wait(0.1);
    EXPECT_TRUE(old.expired());
}

TEST(Touch, SceneListenerFirstThenFrontMostWidgetClaims) {
    SceneHarness h;
    std::vector<std::string> log;
    auto layer = std::make_shared<Layer>();
    h.engine().events().addTouchListener(
        layer.get(), {
                         .onBegan =
                             [&](const Touch&) {
                                 log.push_back("scene:began");
                                 // Returning true here does not keep the touch from the widgets:
                                 // the log below shows them being asked afterwards.
                                 return true;
                             },
                         .onEnded = [&](const Touch&) { log.push_back("scene:ended"); },
                     });
    // All three boxes share one spot, so the z order alone decides who is asked first: declines at
    // 2, then front at 1, then back at 0.
    auto* back = layer->add(std::make_shared<Box>(log, "back"), 0);
    auto* front = layer->add(std::make_shared<Box>(log, "front"), 1);
    auto* declines = layer->add(std::make_shared<Box>(log, "declines", false), 2);
    for (Node* n :
         {static_cast<Node*>(back), static_cast<Node*>(front), static_cast<Node*>(declines)})
        n->setPosition(240, 400);
    h.run(sceneWith(layer));
    h.tap(50, 50);
    // The box that declined gets no end event, and back is not asked at all because front has
    // claimed the touch.
    EXPECT_EQ(log, (std::vector<std::string>{"scene:began", "declines:began", "front:began",
                                             "scene:ended", "front:ended"}));

    log.clear();
    front->setVisible(false);  // hidden widgets are passed over
    h.tap(50, 50);
    EXPECT_EQ(log, (std::vector<std::string>{"scene:began", "declines:began", "back:began",
                                             "scene:ended", "back:ended"}));

    log.clear();
    h.tap(5, 5);  // outside every widget: the scene still hears it
    EXPECT_EQ(log, (std::vector<std::string>{"scene:began", "scene:ended"}));
}

TEST(Touch, TheClaimerKeepsTheTouchWhereverItEnds) {
    SceneHarness h;
    std::vector<std::string> log;
    auto layer = std::make_shared<Layer>();
    auto* a = layer->add(std::make_shared<Box>(log, "a"));
    a->setPosition(100, 400);
    auto* b = layer->add(std::make_shared<Box>(log, "b"));
    b->setPosition(380, 400);
    h.run(sceneWith(layer));
    // Harness positions are percentages of the screen. On a width of 480, dividing by 4.8 turns x
    // 100 into about 20.8 and x 380 into about 79.2, so the drag starts on a and ends on b.
    h.drag(100 / 4.8f, 50, 380 / 4.8f, 50);
    EXPECT_EQ(log, (std::vector<std::string>{"a:began", "a:ended"}));
}

TEST(Nodes, EqualZKeepsArrivalOrderAndBoundsFollowTheTransform) {
    SceneHarness h;
    auto parent = Node::create();
    auto* first = parent->add(Node::create(), 1);
    auto* second = parent->add(Node::create(), 1);
    auto* below = parent->add(Node::create(), -1);
    const auto& sorted = parent->sortedChildren();
    // The node with z -1 was added last yet sorts first; the two with z 1 keep the order in which
    // they were added.
    EXPECT_EQ(sorted[0].get(), below);
    EXPECT_EQ(sorted[1].get(), first);
    EXPECT_EQ(sorted[2].get(), second);

    auto n = Node::create();
    n->setContentSize({100, 50});
    n->setPosition(200, 300);
    n->setScale(2, 3);
    // The node is scaled about its centre: 100 by 50 becomes 200 by 150, so the left edge is 200 -
    // 100 = 100 and the lower edge 300 - 75 = 225.
    Rect r = n->boundingBox();
    EXPECT_FLOAT_EQ(r.minX(), 100);
    EXPECT_FLOAT_EQ(r.minY(), 225);
    EXPECT_FLOAT_EQ(r.size.width, 200);
    EXPECT_FLOAT_EQ(r.size.height, 150);
    n->setRotation(90);
    Rect q = n->boundingBox();
    // A quarter turn swaps the sides of the box. The sine and cosine of the angle are rounded,
    // hence a tolerance here.
    EXPECT_NEAR(q.size.width, 150, 1e-3);
    EXPECT_NEAR(q.size.height, 200, 1e-3);
}

TEST(Scenes, TicksAndListenersMayBeSetUpInAConstructor) {
    // While the constructor runs no shared pointer owns the object yet, so scheduling and
    // listening must work from the plain this pointer.
    struct Eager : Layer {
        int ticks = 0, touches = 0;
        Eager() {
            schedule([this](float) { ++ticks; }, 0.1f);
            Engine::current().events().addTouchListener(this, {.onBegan = [this](const Touch&) {
                                                            ++touches;
                                                            return true;
                                                        }});
        }
    };
    // The harness has to exist before the layer, whose constructor asks for the current engine.
    SceneHarness h;
    auto layer = std::make_shared<Eager>();
    Eager* raw = layer.get();
    h.run(sceneWith(layer));
    h.wait(0.5);
    h.tap(50, 50);
    // Half a second holds five intervals of 0.1 s; four are enough, as the last may fall just past
    // the wait.
    EXPECT_GE(raw->ticks, 4);
    EXPECT_EQ(raw->touches, 1);
}

TEST(Engine, BackgroundStopsTheFrameLoopAndForegroundRestartsIt) {
    SceneHarness h;
    auto layer = std::make_shared<Layer>();
    int ticks = 0;
    layer->schedule([&](float) { ++ticks; }, 0);
    auto* n = layer->add(Node::create());
    n->runAction(moveBy(2.0f, {200, 0}));
    h.run(sceneWith(layer));
    h.engine().appDidEnterBackground();  // no life-cycle installed: the default stop
    int before = ticks;
    float x = n->position().x;
    h.wait(1.0);
    EXPECT_EQ(ticks, before);
    // Exact equality is right here, since a stopped loop must not move the node at all. The move
    // lasts 2 s, so it still has distance to cover after the return.
    EXPECT_EQ(n->position().x, x);
    h.engine().appWillEnterForeground();
    h.wait(0.5);
    EXPECT_GT(ticks, before);
    EXPECT_GT(n->position().x, x);
}

TEST(Host, OpenedAddressesAreTracedAndOnlyWebAddressesAccepted) {
    SceneHarness h;
    EXPECT_TRUE(h.engine().host().openUrl("https://example.org/a?b=1&c=$(reboot)"));
    EXPECT_FALSE(h.engine().host().openUrl("file:///etc/passwd"));
    auto urls = h.trace("url");
    // The refused address leaves a record too. The accepted one must arrive in the trace
    // unchanged, with its & and $() intact.
    ASSERT_EQ(urls.size(), 2u);
    EXPECT_EQ(urls[0].get("url"), "https://example.org/a?b=1&c=$(reboot)");
}

TEST(Scenes, InputWaitsWhileAReplacementIsPending) {
    SceneHarness h;
    auto layer = std::make_shared<Layer>();
    int replaced = 0, keys = 0;
    h.engine().events().addTouchListener(
        layer.get(), {.onBegan = [&](const Touch&) {
            ++replaced;
            // The handler asks for a new scene on each touch it hears, so a second touch getting
            // through would raise the count to 2.
            h.engine().director().replaceScene(sceneWith(std::make_shared<Layer>()));
            return true;
        }});
    h.engine().events().addKeyListener(layer.get(), {.onKeyReleased = [&](int) { ++keys; }});
    h.run(sceneWith(layer));
    h.press(50, 50);
    h.release(50, 50);
    h.press(50, 50);  // same frame: the first replacement has not started yet
    h.release(50, 50);
    // The key goes straight to the dispatcher while the replacement is still waiting, and must be
    // dropped like the second press.
    h.engine().events().keyReleased(keys::kBack);
    EXPECT_EQ(replaced, 1);
    EXPECT_EQ(keys, 0);
    h.frames(2);
    // The first scene and a single replacement make two records.
    EXPECT_EQ(h.trace("scene").size(), 2u);
}
