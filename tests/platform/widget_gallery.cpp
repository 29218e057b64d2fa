/*
 * Builds a single screen with one sample of each widget kind, laid out at fixed positions.
 * createScene makes the layer, has build fill it and wraps it in a scene, so the pictures are
 * written to the given folder before the scene is returned. Each helper creates its widgets, adds
 * them to the layer and keeps pointers in public fields for callers to use. Positions, sizes and
 * colours must stay in step with the pixels a screenshot check reads.
 */
#include "widget_gallery.h"

#include "widget_support.h"

namespace plimo::test {

using namespace plat;

std::shared_ptr<Scene> WidgetGallery::createScene(const std::string& pictureDir) {
    auto layer = std::make_shared<WidgetGallery>();
    layer->build(pictureDir);
    return sceneAround(layer);
}

void WidgetGallery::build(const std::string& dir) {
    // The white ground gets order -1 so that it lies behind widgets added at the default order.
    add(ColorLayer::create({255, 255, 255, 255}, winSize()), -1);
    addButton(dir);
    addPanelWithRadios(dir);
    addList(dir);
    addScrollView();
    addSlider(dir);
    addEditBoxes(dir);
}

void WidgetGallery::addButton(const std::string& dir) {
    button = add(Button::create(
        picture(dir, "button.png", 30, 30, {240, 160, 40, 255}, 4, {60, 30, 0, 255})));
    button->setScale9Enabled(true);
    // The picture is 30 x 30 with a 4-pixel border, so the stretchable middle starts at 4, 4 and
    // measures 30 - 2 * 4 = 22 each way.
    button->setCapInsets({4, 4, 22, 22});
    button->setContentSize({120, 60});
    button->setPosition(240, 720);
    button->setTitleText("OK");
    button->setTitleFontSize(30);
    button->setTitleColor(Color3B::black());
}

void WidgetGallery::addPanelWithRadios(const std::string& dir) {
    auto* panel = add(Layout::create({200, 80}));
    panel->setBackGroundColor({200, 220, 255, 255});
    panel->setPosition(20, 560);
    radios = add(RadioButtonGroup::create());
    for (int i = 0; i < 2; ++i) {
        auto* r = panel->add(
            RadioButton::create(picture(dir, "radio_off.png", 30, 30, {150, 150, 150, 255}),
                                picture(dir, "radio_on.png", 30, 30, {220, 0, 0, 255})));
        // Positions are relative to the panel at (20, 560), which puts the buttons at (70, 600)
        // and (170, 600). The panel holds them as children; the group only ties their selection
        // together.
        r->setPosition(50 + 100 * i, 40);
        radios->addRadioButton(r);
    }
}

void WidgetGallery::addList(const std::string& dir) {
    list = add(ListView::create());
    list->setContentSize({200, 200});
    list->setPosition(260, 440);
    list->setItemsMargin(10);
    list->setBounceEnabled(true);
    list->setScrollBarPositionFromCorner({7, 7});
    const Color4B colours[] = {{0, 120, 0, 255}, {0, 0, 160, 255}};
    // Six cards of 60 with five gaps of 10 need 410 pixels in a list 200 high, so there is content
    // to clip and scroll.
    for (int i = 0; i < 6; ++i) {
        auto item = Layout::create({180, 60});
        auto* b = item->add(Button::create(
            picture(dir, "card" + std::to_string(i % 2) + ".png", 180, 60, colours[i % 2])));
        b->setPosition(90, 30);
        list->pushBackCustomItem(item);
    }
}

void WidgetGallery::addScrollView() {
    // The container is 400 high against a view of 120, so the text overflows the view.
    auto container = Layout::create({200, 400});
    auto* text = container->add(Label::create("Scroll view\nline 2\nline 3\nline 4\nline 5\nline 6",
                                              "Arial", 24, {190, 400}, HAlign::Left, VAlign::Top));
    text->setColor(Color3B::black());
    text->setPosition(100, 200);
    scroll = add(ScrollView::create({200, 120}, container));
    scroll->setPosition(20, 400);
    scroll->setBounceEnabled(true);
    scroll->setSwallowTouches(false);
}

void WidgetGallery::addSlider(const std::string& dir) {
    slider = add(Slider::create());
    slider->loadBarTexture(picture(dir, "bar.png", 200, 12, {120, 120, 120, 255}));
    slider->loadProgressBarTexture(picture(dir, "progress.png", 200, 12, {0, 200, 0, 255}));
    slider->loadSlidBallTextures(picture(dir, "thumb.png", 20, 30, {0, 0, 230, 255}));
    slider->setPosition(240, 300);
    slider->setPercent(50);
}

void WidgetGallery::addEditBoxes(const std::string& dir) {
    // Both boxes share one background file, so it is written once.
    std::string bg = picture(dir, "edit.png", 30, 30, {245, 245, 245, 255}, 2, {80, 80, 80, 255});
    typed = add(EditBox::create({300, 60}, bg));
    empty = add(EditBox::create({300, 60}, bg));
    for (auto* box : {typed, empty}) {
        box->setFont("Marker Felt", 30);
        box->setFontColor(Color3B::black());
        box->setPlaceHolder("placeholder");
        box->setPlaceholderFontColor({128, 128, 128});
        box->setMaxLength(20);
    }
    typed->setPosition(240, 200);
    // Text is set but focus is not; a caller that wants the caret has to tap the box.
    typed->setText("诗 text 😀");
    empty->setPosition(240, 100);
}

}  // namespace plimo::test
