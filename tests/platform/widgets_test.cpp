// Buttons, layouts, scroll and list views, sliders and radio groups driven by touches on the
// virtual clock.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine.h"
#include "platform/render/texture_cache.h"
#include "platform/widgets/widgets.h"
#include "support/shot.h"
#include "widget_support.h"

using namespace plat;
using plimo::test::picture;
using plimo::test::sceneAround;
using plimo::test::SceneHarness;
using plimo::test::TempDir;

namespace {

// The harness takes window percentages; these tests think in pixels of the 480 x 800 window.
float X(float px) { return px / 4.8f; }
// Both divisors map the window onto 0..100, so the pixel (240, 400) becomes (50, 50).
float Y(float py) { return py / 8.f; }

// Tests add widgets to layer first and then call start(), which puts the layer in a scene and runs
// it. Until then nothing on the layer is drawn or touched, so listeners and starting states can be
// set up without events arriving early.
class WidgetTest : public ::testing::Test {
  protected:
    void start() { h.run(sceneAround(layer)); }
    void tapAt(Vec2 p) { h.tap(X(p.x), Y(p.y)); }
    void dragPx(Vec2 from, Vec2 to, int steps = 10) {
        h.drag(X(from.x), Y(from.y), X(to.x), Y(to.y), steps);
    }
    // The returned string serves both as the path a widget loads and as the key the texture cache
    // is asked with. Cards share the name card.png, so keep the cards of one test to a single
    // size.
    std::string pic(const std::string& name, int w, int hgt, Color4B c = {200, 40, 40, 255}) {
        return picture(dir.path(), name, w, hgt, c);
    }
    // A container of the given size holding a button that fills it, as list items are made.
    std::shared_ptr<Layout> card(Size s, std::vector<TouchEventType>* log = nullptr) {
        auto item = Layout::create(s);
        auto* b = item->add(
            Button::create(pic("card.png", static_cast<int>(s.width), static_cast<int>(s.height))));
        // A button's position is its centre, so half the size on each axis makes it cover the item
        // exactly: a 180 x 90 card puts it at (90, 45).
        b->setPosition(s.width / 2, s.height / 2);
        // The vector is captured as a bare pointer, so it must live as long as touches can reach
        // the button.
        if (log) b->addTouchEventListener([log](Widget*, TouchEventType t) { log->push_back(t); });
        return item;
    }

    // Members are built in this order and destroyed in reverse, so the harness exists before the
    // layer does and outlives the fixture's own hold on it.
    SceneHarness h;
    TempDir dir;
    std::shared_ptr<Layer> layer = std::make_shared<Layer>();
};

using T = TouchEventType;

// One button and one listener serve all strokes; clearing the log before each stroke keeps its
// events apart from those of the one before.
TEST_F(WidgetTest, ButtonEndsOnlyWhenTheTouchThatBeganOnItIsReleasedOnIt) {
    auto* b = layer->add(Button::create(pic("b.png", 100, 50)));
    b->setPosition(240, 400);  // covers 190..290 x 375..425
    std::vector<T> got;
    b->addTouchEventListener([&](Widget* sender, T t) {
        EXPECT_EQ(sender, b);
        got.push_back(t);
    });
    start();
    struct Stroke {
        const char* what;
        std::vector<Vec2> points;  // press, moves, release
        std::vector<T> expected;
    };
    // The button ends at x 290, so off at x 400 is well clear of it, while alsoOn at (280, 420) is
    // still inside, near the upper right corner.
    const Vec2 on{240, 400}, off{400, 400}, alsoOn{280, 420};
    // Leaving the button cancels nothing by itself: the place of the release decides. So the
    // stroke that goes off and comes back reports two moves and then Ended, and one that began
    // elsewhere stays silent even when released on the button.
    const std::vector<Stroke> strokes = {
        {"tap", {on, on}, {T::Began, T::Ended}},
        {"moved within", {on, alsoOn, alsoOn}, {T::Began, T::Moved, T::Ended}},
        {"released off", {on, off, off}, {T::Began, T::Moved, T::Canceled}},
        {"off and back on", {on, off, on, on}, {T::Began, T::Moved, T::Moved, T::Ended}},
        {"began elsewhere", {off, on, on}, {}},
    };
    for (const auto& s : strokes) {
        SCOPED_TRACE(s.what);
        got.clear();
        h.press(X(s.points.front().x), Y(s.points.front().y));
        // The bound leaves out the last point, which is the release. A tap with two points runs no
        // move, since 1 + 1 < 2 is false; four points give two moves.
        for (size_t i = 1; i + 1 < s.points.size(); ++i) h.move(X(s.points[i].x), Y(s.points[i].y));
        h.release(X(s.points.back().x), Y(s.points.back().y));
        h.frames(1);
        EXPECT_EQ(got, s.expected);
        EXPECT_FALSE(b->isHighlighted());
    }
    // The listener already proved itself in the strokes above, so an empty log here comes from the
    // disabling.
    b->setEnabled(false);
    got.clear();
    tapAt(on);
    EXPECT_TRUE(got.empty()) << "a disabled button reports nothing";
}

// A missing normal picture passes the choice of size on to the pressed one, and with neither the
// button is 0 x 0. No scene is started, as the size must be known right after creation.
TEST_F(WidgetTest, ButtonSizeComesFromItsFirstPicture) {
    EXPECT_EQ(Button::create(pic("n.png", 60, 30), pic("p.png", 80, 40))->contentSize(),
              Size(60, 30));
    EXPECT_EQ(Button::create("missing.png", pic("p.png", 80, 40))->contentSize(), Size(80, 40));
    EXPECT_EQ(Button::create("missing.png")->contentSize(), Size(0, 0));
    auto b = Button::create(pic("n.png", 60, 30));
    // With scale-9 on, the size set by hand holds in place of the picture's 60 x 30, and the title
    // is centred in that size: 300 / 2 and 90 / 2.
    b->setScale9Enabled(true);
    b->setContentSize({300, 90});
    b->setTitleText("OK");
    EXPECT_EQ(b->contentSize(), Size(300, 90));
    EXPECT_EQ(b->titleLabel()->position(), Vec2(150, 45)) << "the title sits at the centre";
}

// Pictures of stated size give the button its size at once; a deferred button decodes its picture
// only for the frame that draws it, the others from the start, and both show it.
TEST_F(WidgetTest, ButtonPicturesOfStatedSizeAreTakenWhenNeeded) {
    const Color4B red{200, 40, 40, 255}, blue{40, 40, 200, 255};
    const std::string normal = pic("n.png", 60, 30, red), hidden = pic("h.png", 40, 20, blue);
    // Each line holds a path, a tab and the size. The paths are the same strings given to create
    // and used as texture keys, and the list must be loaded before the buttons are created to size
    // them.
    textures().loadStatedSizes(normal + "\t60x30\n" + hidden + "\t40x20\n");
    auto* ahead = layer->add(Button::create(normal));
    auto* deferred = layer->add(Button::createDeferred(hidden));
    EXPECT_EQ(ahead->contentSize(), Size(60, 30));
    EXPECT_EQ(deferred->contentSize(), Size(40, 20));
    // Lets pending decoding finish, so that the absent texture of the deferred button means it was
    // not requested, rather than that it is late.
    textures().waitIdle();
    // This frame does not contain the buttons, because the layer joins a scene in start() below.
    // Starting earlier would draw the deferred button and decode its picture.
    h.frames(1);
    EXPECT_TRUE(textures().getTextureForKey(normal)) << "decoded from the start";
    EXPECT_FALSE(textures().getTextureForKey(hidden)) << "not decoded before it is drawn";
    ahead->setPosition(100, 100);
    deferred->setPosition(300, 100);
    start();
    ASSERT_TRUE(h.shot(dir / "frame.png"));
    plimo::test::Shot shot(dir / "frame.png");
    // Each sample is the centre of one button. The two colours differ, so a swapped or missing
    // picture fails.
    EXPECT_TRUE(shot.near(100, 100, red));
    EXPECT_TRUE(shot.near(300, 100, blue));
}

TEST_F(WidgetTest, HiddenLayoutHidesItsButtonsFromTouchesAndScaleCarriesToThem) {
    auto* panel = layer->add(Layout::create({480, 800}));
    // The anchor in the middle makes the panel shrink about (240, 400). The button's distance from
    // there, (120, 200), halves to (60, 100).
    panel->setAnchorPoint({0.5f, 0.5f});
    panel->setPosition(240, 400);
    panel->setScale(0.5f);  // the panel's (360, 600) lands on the window's (300, 500)
    auto* b = panel->add(Button::create(pic("b.png", 40, 40)));
    b->setPosition(360, 600);
    int ended = 0;
    // The comparison adds 1 for an Ended and 0 for other events, so the count is the number of
    // completed taps.
    b->addTouchEventListener([&](Widget*, T t) { ended += t == T::Ended; });
    panel->setVisible(false);
    start();
    tapAt({300, 500});
    EXPECT_EQ(ended, 0);
    panel->setVisible(true);
    tapAt({300, 500});
    // This is where the button would be without the scale. Scaled, it covers 290..310 x 490..510,
    // so the tap must miss and the count stays at 1.
    tapAt({360, 600});
    EXPECT_EQ(ended, 1);
}

// A 200 x 100 view on a 200 x 400 container, lower-left corner at (100, 300) of the window.
class ScrollViewTest : public WidgetTest {
  protected:
    // The view goes onto the current layer, which owns it. The container is 300 taller than the
    // view, so the offset runs from -300, showing the top, to 0, showing the bottom.
    ScrollView* makeView(bool bounce) {
        auto* v = layer->add(ScrollView::create({200, 100}));
        v->setPosition(100, 300);
        v->setInnerContainerSize({200, 400});
        v->setBounceEnabled(bounce);
        v->addScrollViewEventListener(
            [this](Widget*, ScrollEventType t) { stopped += t == ScrollEventType::ScrollStopped; });
        return v;
    }
    // Counts stops over all views made in one test.
    int stopped = 0;
};

// The lowest offset is the view's height less the container's: 100 - 400 = -300.
TEST_F(ScrollViewTest, OffsetStartsAtTheTopAndIsClampedToTheContent) {
    auto* v = makeView(false);
    EXPECT_EQ(v->contentOffset(), Vec2(0, -300)) << "shows the top of the container";
    v->setContentOffset({0, -1000});
    EXPECT_EQ(v->contentOffset(), Vec2(0, -300));
    // Sideways there is nothing to scroll, so x falls back to 0, and y 40 is cut to the upper
    // limit 0.
    v->setContentOffset({50, 40});
    EXPECT_EQ(v->contentOffset(), Vec2(0, 0)) << "a vertical view does not move sideways";
    v->setContentOffset({0, -120});
    EXPECT_EQ(v->contentOffset(), Vec2(0, -120));
    // Before the change the container's top edge is at -120 + 400 = 280 in the view. At a height
    // of 500 the offset must be -220 to keep it there.
    v->setInnerContainerSize({200, 500});
    EXPECT_EQ(v->contentOffset(), Vec2(0, -220)) << "a growing container keeps its top edge";
}

TEST_F(ScrollViewTest, ReleasedDragGlidesOnThenStops) {
    auto* v = makeView(false);
    start();
    // The finger travels 50 px and the next check asks for more than 40, which leaves up to 10 px
    // that may pass before the content follows.
    dragPx({200, 320}, {200, 370}, 4);  // quick upward flick: content moves up
    float atRelease = v->contentOffset().y;
    EXPECT_GT(atRelease, -300 + 40);
    // The short wait catches the glide in motion, and the long one below lets it end, so that the
    // single stop event can be counted.
    h.wait(0.2);
    EXPECT_GT(v->contentOffset().y, atRelease) << "inertia carries the content on";
    h.wait(3);
    EXPECT_FALSE(v->isScrolling());
    EXPECT_EQ(stopped, 1);
    EXPECT_LE(v->contentOffset().y, 0);
}

TEST_F(ScrollViewTest, BounceLetsTheContentPastTheEdgeAndSpringsBack) {
    for (bool bounce : {true, false}) {
        SCOPED_TRACE(bounce ? "bounce" : "no bounce");
        // A fresh layer for each pass keeps the first pass's view out of the second scene.
        layer = std::make_shared<Layer>();
        auto* v = makeView(bounce);
        start();
        // Pull down at the top: past the edge.
        h.press(X(200), Y(380));
        h.frames(1);
        // Seven moves take the finger from 380 to 310, with a frame after each so that the view
        // follows step by step.
        for (int y = 370; y >= 310; y -= 10) {
            h.move(X(200), Y(y));
            h.frames(1);
        }
        // Read while the finger is still down, since the release starts the way back to the edge.
        float pulled = v->contentOffset().y;
        if (bounce)
            EXPECT_LT(pulled, -300);
        else
            EXPECT_EQ(pulled, -300);
        h.release(X(200), Y(310));
        h.wait(2);
        EXPECT_EQ(v->contentOffset().y, -300);
        EXPECT_FALSE(v->isScrolling());
    }
}

TEST_F(ScrollViewTest, DragThatBeginsOnAButtonInsideCancelsItAndClippingHidesOutsideButtons) {
    auto* v = makeView(false);
    std::vector<T> inside, hidden;
    auto* b = v->getInnerContainer()->add(Button::create(pic("b.png", 100, 40)));
    // The window position is the view's corner plus the offset plus the container position: y 300
    // - 300 + 350 = 350 and x 100 + 0 + 100 = 200.
    b->setPosition(100, 350);  // visible: view shows container y 300..400
    b->addTouchEventListener([&](Widget*, T t) { inside.push_back(t); });
    auto* below = v->getInnerContainer()->add(Button::create(pic("b.png", 100, 40)));
    below->setPosition(100, 250);  // below the view, where the window shows (200, 250)
    below->addTouchEventListener([&](Widget*, T t) { hidden.push_back(t); });
    start();
    tapAt({200, 350});
    EXPECT_EQ(inside, (std::vector<T>{T::Began, T::Ended}));
    inside.clear();
    // The drag starts at y 340, on the button that covers 330..370, so the button gets its Began
    // before the view claims the touch.
    dragPx({200, 340}, {200, 390});
    // An assertion, because front() and back() on an empty vector are undefined.
    ASSERT_FALSE(inside.empty());
    EXPECT_EQ(inside.front(), T::Began);
    EXPECT_EQ(inside.back(), T::Canceled) << "the view took the touch over";
    EXPECT_EQ(std::count(inside.begin(), inside.end(), T::Ended), 0);
    EXPECT_GT(v->contentOffset().y, -300);
    h.wait(3);
    // The drag moved the container, so the offset is put back to bring the hidden button to (200,
    // 250) again, below the view's lower edge at 300.
    v->setContentOffset({0, -300});
    tapAt({200, 250});
    EXPECT_TRUE(hidden.empty()) << "a clipped-away button cannot be touched";
}

// The view is added after the button and covers the same 200 x 100 area, so it is asked first.
// Both the swallow setting and the room to scroll decide whether the button behind gets the touch.
TEST_F(ScrollViewTest, NonSwallowingViewThatCannotScrollLetsTouchesThrough) {
    std::vector<T> behind;
    auto* b = layer->add(Button::create(pic("b.png", 200, 100)));
    b->setPosition(200, 350);
    b->addTouchEventListener([&](Widget*, T t) { behind.push_back(t); });
    auto* v = layer->add(ScrollView::create({200, 100}));
    v->setPosition(100, 300);
    start();
    tapAt({200, 350});
    EXPECT_TRUE(behind.empty()) << "a swallowing view takes the touch";
    v->setSwallowTouches(false);
    tapAt({200, 350});
    EXPECT_EQ(behind, (std::vector<T>{T::Began, T::Ended}));
    // A 400 high container in a 100 high view can scroll, and this outweighs the swallow setting
    // that was switched off above.
    v->setInnerContainerSize({200, 400});
    behind.clear();
    tapAt({200, 350});
    EXPECT_TRUE(behind.empty()) << "content that can scroll keeps the touch";
}

// A vertical list 200 x 300 at (140, 250)..(340, 550) of the window.
class ListViewTest : public WidgetTest {
  protected:
    // The anchor in the middle and the position (240, 400) give the window area named above. The
    // list belongs to the layer, and the listeners keep a bare pointer to it.
    ListView* makeList(ScrollDirection d = ScrollDirection::Vertical) {
        auto* l = layer->add(ListView::create());
        l->setDirection(d);
        l->setContentSize({200, 300});
        l->setAnchorPoint({0.5f, 0.5f});
        l->setPosition(240, 400);
        l->setBounceEnabled(true);
        l->setScrollBarPositionFromCorner({7, 7});
        // The event does not carry an index, so the list is asked for it inside the callback.
        // Event types other than SelectedItemEnd are not recorded.
        l->addEventListener([this, l](Widget* sender, ListViewEventType t) {
            EXPECT_EQ(sender, l);
            if (t == ListViewEventType::SelectedItemEnd)
                selections.push_back(l->getCurSelectedIndex());
        });
        l->addScrollViewEventListener(
            [this](Widget*, ScrollEventType t) { scrolls += t == ScrollEventType::Scrolling; });
        return l;
    }
    std::vector<long> selections;
    int scrolls = 0;
};

TEST_F(ListViewTest, TapSelectsTheTouchedItemAndADragSelectsNothing) {
    auto* l = makeList();
    l->setItemsMargin(10);
    std::vector<T> buttonEvents;
    // Item 1 alone writes to the log, so taps on other items must leave no trace in it.
    for (int i = 0; i < 8; ++i)
        l->pushBackCustomItem(card({180, 90}, i == 1 ? &buttonEvents : nullptr));
    EXPECT_EQ(l->innerContainerSize(), Size(200, 8 * 90 + 7 * 10));
    start();
    // Items from the top: 0 at 550..460, margin, 1 at 450..360, 2 at 350..260.
    tapAt({240, 400});
    tapAt({240, 300});
    tapAt({240, 455});  // in the margin between items 0 and 1
    EXPECT_EQ(selections, (std::vector<long>{1, 2}));
    // The second tap hit item 2, so the log holds one pair. It also shows that a tap selects the
    // item and still reaches the button inside it.
    EXPECT_EQ(buttonEvents, (std::vector<T>{T::Began, T::Ended}));

    selections.clear();
    buttonEvents.clear();
    scrolls = 0;
    // Starts on item 1, which has the log. The list takes the touch over before the button reports
    // a move, hence Canceled directly after Began.
    dragPx({240, 400}, {240, 500});
    EXPECT_TRUE(selections.empty());
    EXPECT_EQ(buttonEvents, (std::vector<T>{T::Began, T::Canceled}));
    EXPECT_GT(scrolls, 0);
}

// A release far from its press is no tap, even with no move between; a finger dragged absurdly
// far leaves the list usable.
TEST_F(ListViewTest, OnlyAReleaseNearItsPressSelectsAndAFarDragLeavesTheListUsable) {
    auto* l = makeList();
    for (int i = 0; i < 8; ++i) l->pushBackCustomItem(card({180, 90}));
    start();
    // Press and release both lie on the list but 200 px apart, with no move to warn it that this
    // is a drag.
    h.press(X(240), Y(500));
    h.release(X(240), Y(300));
    EXPECT_TRUE(selections.empty());

    h.press(X(240), Y(500));
    h.move(X(240), Y(1e9f));
    h.release(X(240), Y(1e9f));
    h.wait(3);
    Vec2 o = l->contentOffset();
    EXPECT_TRUE(std::isfinite(o.x) && std::isfinite(o.y));
    EXPECT_GE(o.y, l->minContainerOffset().y) << "springs back inside the content";
    EXPECT_LE(o.y, l->maxContainerOffset().y);
    // The selections were empty until now, so a size of 1 shows both that this tap counted and
    // that the far drag did not.
    tapAt({240, 400});
    EXPECT_EQ(selections.size(), 1u) << "the list still answers taps";
}

TEST_F(ListViewTest, JumpPutsTheItemCentreAtTheListCentreAsFarAsTheListAllows) {
    auto* l = makeList(ScrollDirection::Horizontal);
    l->setItemsMargin(10);
    for (int i = 0; i < 10; ++i) l->pushBackCustomItem(card({100, 100}));
    start();
    // Item 5 starts at 5 * 110 = 550 and has its centre at 600, so an offset of -500 brings it to
    // the middle of the 200 wide list.
    l->jumpToItem(5);
    Rect five = l->items()[5]->worldBoundingBox();
    EXPECT_FLOAT_EQ(five.midX(), 240);
    EXPECT_FLOAT_EQ(five.midY(), 400);
    // Centring item 0 would need an offset of +50, which is cut to 0. Item 9, centred at 1040,
    // would need -940 but stops at 200 - 1090 = -890.
    l->jumpToItem(0);
    EXPECT_EQ(l->contentOffset(), Vec2(0, 0));
    l->jumpToItem(9);
    EXPECT_EQ(l->contentOffset(), l->minContainerOffset());
    EXPECT_FLOAT_EQ(l->items()[9]->worldBoundingBox().maxX(), 340);
}

TEST_F(ListViewTest, FactoryFormBuildsOnlyTheItemsInView) {
    auto* l = makeList();
    const size_t count = 300000;
    size_t made = 0;
    // Weak pointers watch whether the list lets go of its items without keeping them alive.
    std::vector<std::weak_ptr<Widget>> early;
    // The list calls this whenever it needs another item, also during later frames and jumps, so
    // the locals captured by reference must outlive those.
    l->setItemFactory(count, {180, 40}, [&](size_t index) {
        ++made;
        auto item = card({180, 40});
        item->setTag(static_cast<int>(index));
        if (index < 5) early.push_back(item);
        return item;
    });
    start();
    // Whole-number division gives 300 / 40 = 7, so the limit is 11 items.
    const size_t inView = 300 / 40 + 4;  // partly shown ones at both ends, one more beyond each
    EXPECT_EQ(l->itemCount(), count);
    EXPECT_LE(l->items().size(), inView);
    EXPECT_EQ(l->itemAt(0)->tag(), 0);

    l->jumpToItem(150000);
    h.frames(1);
    EXPECT_LE(l->items().size(), inView);
    // One filling at the top and one at the target make 22 at most; building the items jumped over
    // would go far beyond that.
    EXPECT_LE(made, 2 * inView);
    for (auto& w : early) EXPECT_TRUE(w.expired()) << "items scrolled out are released";
    ASSERT_NE(l->itemAt(150000), nullptr);
    // The content is 12 million px high, and a 32-bit float near 6 million resolves no finer than
    // half a pixel, hence the tolerance.
    EXPECT_NEAR(l->itemAt(150000)->worldBoundingBox().midY(), 400, 1);
    tapAt({240, 400});
    EXPECT_EQ(selections, (std::vector<long>{150000}));

    dragPx({240, 300}, {240, 500});
    h.wait(3);
    // The rectangle is the list's area with 80 px, two item heights, added above and below: y
    // 170..630.
    for (Widget* item : l->items())
        EXPECT_TRUE(item->worldBoundingBox().intersects({140, 250 - 80, 200, 300 + 160}))
            << "item " << item->tag() << " is far out of view";
    EXPECT_LE(l->items().size(), inView);
    l->jumpToItem(count - 1);
    EXPECT_FLOAT_EQ(l->itemAt(count - 1)->worldBoundingBox().minY(), 250);
}

class SliderTest : public WidgetTest {
  protected:
    // A 200-pixel bar from x 140 to 340 at y 400.
    Slider* makeSlider() {
        auto* s = layer->add(Slider::create());
        s->loadBarTexture(pic("bar.png", 200, 10, {90, 90, 90, 255}));
        s->loadProgressBarTexture(pic("progress.png", 200, 10, {40, 200, 40, 255}));
        s->loadSlidBallTextures(pic("thumb.png", 20, 30, {40, 40, 200, 255}));
        s->setPosition(240, 400);
        s->addEventListener([this](Widget*, SliderEventType t) { events.push_back(t); });
        return s;
    }
    std::vector<SliderEventType> events;
};

using S = SliderEventType;

TEST_F(SliderTest, PercentSetFromCodeReportsNothingAndIsClamped) {
    auto* s = makeSlider();
    start();
    EXPECT_EQ(s->getMaxPercent(), 100);
    s->setPercent(40);
    EXPECT_EQ(s->getPercent(), 40);
    // The percent is a whole number from 0 up to this maximum, which need not be 100: 200 is cut
    // to 170 and -5 to 0.
    s->setMaxPercent(170);
    for (auto [set, read] :
         std::vector<std::pair<int, int>>{{170, 170}, {200, 170}, {-5, 0}, {85, 85}}) {
        s->setPercent(set);
        EXPECT_EQ(s->getPercent(), read) << "set " << set;
    }
    // Running frames gives a delayed event the chance to show up before the log is checked.
    h.frames(2);
    EXPECT_TRUE(events.empty());
}

TEST_F(SliderTest, DraggingTheThumbReportsDownChangesAndUp) {
    auto* s = makeSlider();
    s->setMaxPercent(170);
    start();
    // The press itself moves the thumb: (190 - 140) / 200 is a quarter of 170, which differs from
    // the starting 0 and so gives the first PercentChanged.
    h.press(X(190), Y(405));  // a quarter along, on the thumb's height above the bar
    h.move(X(240), Y(400));
    // The same place again leaves the percent at 85 and reports nothing, so four touches before
    // the release make three changes.
    h.move(X(240), Y(400));
    h.move(X(500), Y(400));  // past the end
    h.release(X(500), Y(400));
    EXPECT_EQ(events, (std::vector<S>{S::SlideBallDown, S::PercentChanged, S::PercentChanged,
                                      S::PercentChanged, S::SlideBallUp}));
    EXPECT_EQ(s->getPercent(), 170);

    events.clear();
    h.press(X(240), Y(400));
    // Sent directly to the engine, which takes window pixels and not percentages.
    h.engine().touch(TouchPhase::Cancelled, {240, 400});
    EXPECT_EQ(events, (std::vector<S>{S::SlideBallDown, S::PercentChanged, S::SlideBallCancel}));
    // A cancelled touch keeps the percent reached, 85, and does not go back to the earlier 170.
    EXPECT_EQ(s->getPercent(), 85);

    events.clear();
    s->setEnabled(false);
    tapAt({300, 400});
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(s->getPercent(), 85);
}

// The layer holds the buttons and the group ties them together. Adding them is enough to select
// the first, index 0.
TEST_F(WidgetTest, RadioGroupKeepsExactlyOneSelected) {
    auto* group = layer->add(RadioButtonGroup::create());
    std::vector<RadioButton*> radios;
    for (int i = 0; i < 3; ++i) {
        auto* r = layer->add(RadioButton::create(pic("off.png", 40, 40), pic("on.png", 40, 40)));
        r->setPosition(100, 600 - 100 * i);
        group->addRadioButton(r);
        radios.push_back(r);
    }
    std::vector<int> changes;
    group->addEventListener([&](RadioButton* r, int index, RadioButtonGroupEventType) {
        EXPECT_EQ(r, radios[index]);
        changes.push_back(index);
    });
    auto selectedCount = [&] {
        return std::count_if(radios.begin(), radios.end(), [](auto* r) { return r->isSelected(); });
    };
    start();
    EXPECT_EQ(group->getSelectedButtonIndex(), 0);
    // Button i sits at y 600 - 100 * i, so y 400 is index 2.
    tapAt({100, 400});
    tapAt({100, 400});  // already selected: no second report
    EXPECT_EQ(changes, std::vector<int>{2});
    EXPECT_EQ(group->getSelectedButtonIndex(), 2);
    EXPECT_EQ(selectedCount(), 1);
    EXPECT_TRUE(radios[2]->isSelected());

    group->setSelectedButton(1);
    // Indexes outside 0..2 change nothing, so the selection stays at 1 from the call before.
    group->setSelectedButton(7);
    group->setSelectedButton(-1);
    EXPECT_EQ(group->getSelectedButtonIndex(), 1);
    EXPECT_EQ(selectedCount(), 1);
    EXPECT_EQ(changes, std::vector<int>{2}) << "selection from code reports nothing";
}

}  // namespace
