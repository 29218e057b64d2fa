// A screenshot of every widget on one screen, checked at a few telling pixels.
#include <gtest/gtest.h>

#include <array>

#include "support/shot.h"
#include "widget_gallery.h"
#include "widget_support.h"

using namespace plat;
using plimo::test::SceneHarness;
using plimo::test::Shot;
using plimo::test::TempDir;
using plimo::test::WidgetGallery;

namespace {

constexpr Color4B kWhite{255, 255, 255, 255}, kGreen{0, 200, 0, 255}, kGrey{120, 120, 120, 255},
    kBlue{0, 0, 230, 255}, kOrange{240, 160, 40, 255}, kBorder{60, 30, 0, 255},
    kRadioOn{220, 0, 0, 255}, kRadioOff{150, 150, 150, 255}, kCard0{0, 120, 0, 255};

TEST(WidgetGallery, EveryWidgetIsDrawnWhereAPersonWouldExpectIt) {
    SceneHarness h;
    TempDir pictures;
    h.run(WidgetGallery::createScene(pictures.path()));
    auto* g = h.running<WidgetGallery>();
    ASSERT_NE(g, nullptr);
    h.tap(50, 25);  // focus the typed box: its caret shows
    const std::string path = std::string(PLIMO_BINARY_DIR) + "/widget_gallery.png";
    ASSERT_TRUE(h.shot(path));
    Shot shot(path);
    ASSERT_TRUE(shot.ok());

    // Slider at 50 %: progress colour reaches the thumb, bar colour beyond it.
    EXPECT_TRUE(shot.near(150, 300, kGreen));
    EXPECT_TRUE(shot.near(228, 300, kGreen)) << "progress runs up to the thumb's edge";
    EXPECT_TRUE(shot.near(240, 300, kBlue)) << "thumb at the middle of the bar";
    EXPECT_TRUE(shot.near(252, 300, kGrey));
    EXPECT_TRUE(shot.near(330, 300, kGrey));

    // Nine-slice button 120 x 60 from (180, 690): a 4-pixel border kept thin when stretched.
    EXPECT_TRUE(shot.near(182, 692, kBorder));
    EXPECT_TRUE(shot.near(297, 748, kBorder));
    EXPECT_TRUE(shot.near(188, 700, kOrange)) << "the border is not stretched";
    EXPECT_GT(shot.darkPixels(225, 705, 255, 735), 20) << "the title is drawn";

    // Radio pair on the panel: first selected.
    EXPECT_TRUE(shot.near(70, 600, kRadioOn));
    EXPECT_TRUE(shot.near(170, 600, kRadioOff));
    EXPECT_TRUE(shot.near(30, 570, {200, 220, 255, 255})) << "the panel's background";

    // List: first card at the top, the content below the list is clipped away.
    EXPECT_TRUE(shot.near(360, 610, kCard0));
    EXPECT_TRUE(shot.near(360, 435, kWhite)) << "no card below the list's bottom edge";

    // Scroll view: text at its top, none below its bottom edge.
    EXPECT_GT(shot.darkPixels(22, 480, 200, 520), 20);
    EXPECT_EQ(shot.darkPixels(22, 340, 200, 395), 0);

    // Edit boxes: text and caret in the focused one, grey placeholder in the empty one.
    ASSERT_TRUE(g->typed->isEditing());
    EXPECT_GT(shot.darkPixels(95, 185, 380, 215), 40);
    EXPECT_EQ(shot.darkPixels(95, 85, 380, 115), 0) << "no caret or black text in the empty box";
    EXPECT_GT(shot.darkPixels(95, 85, 380, 115, 200), 40) << "grey placeholder text is drawn";
}

// Stretched pictures drawn in nine pieces at the window-fit scales of 720 x 1280 and at fractional
// positions (as list rows and edit boxes land after scrolling): the pieces meet without a gap (a
// seam shows the ground through as a faint line), and the picture's outermost rows and columns,
// its outline, are all drawn even when its size is no multiple of three.
TEST(WidgetGallery, NineSlicePiecesMeetWithoutSeamsAndKeepTheOutline) {
    SceneHarness h({720, 1280});
    TempDir pictures;
    auto layer = std::make_shared<Layer>();
    layer->add(ColorLayer::create(kWhite, {720, 1280}), -1);
    auto* frame = layer->add(Node::create());
    frame->setScale(1.5f, 1.6f);  // W/480, H/800
    const std::string outlined =
        plimo::test::picture(pictures.path(), "u.png", 31, 29, kBlue, 1, kBorder);
    std::vector<Rect> boxes;
    for (int i = 0; i < 48; ++i) {
        auto* b = frame->add(Button::create(outlined));
        b->setScale9Enabled(true);
        if (i % 2) b->setCapInsets({5, 7, 19, 13});
        b->setContentSize({50.f + i % 16, 31.f + i % 16});
        b->setScale(std::array{0.75f, 1.0f, 1.15f}[i / 16]);
        b->setAnchorPoint({0, 0});
        b->setPosition(5 + 78 * (i % 6) + 0.25f * (i % 16), 5 + 60 * (i / 6) + 0.25f * (i % 16));
        boxes.push_back(b->worldBoundingBox());
    }
    h.run(plimo::test::sceneAround(layer));
    const std::string path = std::string(PLIMO_BINARY_DIR) + "/nine_slice_seams.png";
    ASSERT_TRUE(h.shot(path));
    Shot shot(path);
    ASSERT_TRUE(shot.ok());
    for (const Rect& r : boxes) {
        SCOPED_TRACE(testing::Message() << "box at " << r.minX() << ", " << r.minY());
        int x0 = int(std::lround(r.minX())), y0 = int(std::lround(r.minY()));
        int x1 = int(std::lround(r.maxX())) - 1, y1 = int(std::lround(r.maxY())) - 1;
        EXPECT_EQ(shot.pixelsOtherThan(x0 + 3, y0 + 3, x1 - 2, y1 - 2, kBlue), 0) << "a seam";
        int mx = (x0 + x1) / 2, my = (y0 + y1) / 2;
        for (auto [x, y] : {std::pair{x0, my}, {x1, my}, {mx, y0}, {mx, y1}})
            EXPECT_TRUE(shot.near(x, y, kBorder)) << "outline missing at " << x << ", " << y;
    }
}

}  // namespace
