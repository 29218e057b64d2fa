/*
 * Shows a scrolling list of four kinds of personal data with the value held for each.
 * buildElements() first copies the three settings into members, and addList() then derives from
 * them which rows count as collected and hands each row to addRow(), which builds its picture and
 * labels. The texts are not read again afterwards, so a later change of the settings appears only
 * in a newly made scene.
 */
#include "mycentre/MyCollectInfoSence.h"

#include "app/GameUtil.h"
#include "app/screens.h"
#include "app/settings_keys.h"
#include "app/sounds.h"
#include "mycentre/ServiceFormSence.h"
#include "platform/core/director.h"
#include "platform/core/fit.h"
#include "platform/core/label.h"
#include "platform/core/sprite.h"
#include "platform/engine.h"
#include "platform/widgets/button.h"
#include "platform/widgets/layout.h"
#include "platform/widgets/list_view.h"

namespace {
constexpr char kFont[] = "Arial";
constexpr plat::Color3B kBrown{89, 51, 8};
}  // namespace

// One row: its title, category, purpose and usage-scene keys, whether it counts as collected and
// the value it shows then.
struct MyCollectInfoSence::Row {
    // Text keys, not shown texts: addRow() looks each one up with text().
    const char *title, *category, *purpose, *usage;
    bool collected;
    std::string value;
};

std::shared_ptr<plat::Scene> MyCollectInfoSence::createScene() {
    return app::sceneWith<MyCollectInfoSence>();
}

void screens::toMyCollectInfo() {
    plat::director().replaceScene(MyCollectInfoSence::createScene(), plat::Transition::Fade);
}

std::shared_ptr<MyCollectInfoSence> MyCollectInfoSence::create() {
    return app::createLayer<MyCollectInfoSence>();
}

void MyCollectInfoSence::buildElements() {
    // These reads must come before addList(), which decides from the copies whether a row is
    // collected.
    userComment_ = setting::get(setting::kUserComment);
    userJubaoContent_ = setting::get(setting::kUserJubaoContent);
    userId_ = setting::get(setting::kUserId);
    addPicture("mycollectinfo_bg.png", 50, 50, 1, -1);
    backSprite = addPicture("btn_fallback.png", 10, 6, 1);
    addHeading();
    addList();
}

void MyCollectInfoSence::addHeading() {
    auto* heading = add(plat::Label::create(text("my_cinfo_total_title"), kFont, 46, {760, 300}));
    heading->setColor(plat::Color3B::white());
    heading->setAnchorPoint({0, 0.5f});
    plat::fit::place(*heading, win_, 8, 66, 0.5f);
}

// The identifier and the package name count as collected once any feedback or complaint was
// sent, since every submission carries them.
void MyCollectInfoSence::addList() {
    infoList = add(plat::ListView::create());
    infoList->setDirection(plat::ScrollDirection::Vertical);
    infoList->setBounceEnabled(true);
    infoList->setContentSize({400, 438});
    infoList->setAnchorPoint({0.5f, 0.5f});
    infoList->setItemsMargin(5);
    infoList->setScrollBarPositionFromCorner({7, 7});
    plat::fit::place(*infoList, win_, 51.3f, 39, 1);
    // With a feedback sent but no complaint, the first three rows show as collected and the
    // complaint row does not. Deleting the account stores empty texts for both, which turns all
    // four rows back to not collected.
    const bool anySent = !userComment_.empty() || !userJubaoContent_.empty();
    addRow({"my_cinfo_title_userid", "my_cinfo_category_userid", "my_cinfo_mudi_userid",
            "my_cinfo_changjing_userid", anySent, userId_});
    addRow({"my_cinfo_title_package", "my_cinfo_category_package", "my_cinfo_mudi_package",
            "my_cinfo_changjing_package", anySent, ServiceFormSence::packge});
    addRow({"my_cinfo_title_yjfk", "my_cinfo_category_yjfk", "my_cinfo_mudi_yjfk",
            "my_cinfo_changjing_yjfk", !userComment_.empty(), userComment_});
    addRow({"my_cinfo_title_tsjb_content", "my_cinfo_category_tsjb_content",
            "my_cinfo_mudi_tsjb_content", "my_cinfo_changjing_tsjb_content",
            !userJubaoContent_.empty(), userJubaoContent_});
}

void MyCollectInfoSence::addRow(const Row& row) {
    auto button =
        plat::Button::create("mycollectinfo_list_bg.png", "mycollectinfo_list_bg_light.png");
    button->setScale9Enabled(true);
    button->setScale(0.5f);
    // The size the button has on screen at scale 0.5, so a picture 800 wide gives an item 400
    // wide. The item needs this size because the list spaces its rows by it.
    const plat::Size s{button->contentSize().width * 0.5f, button->contentSize().height * 0.5f};
    auto item = plat::Layout::create(s);
    button->setPosition(s.width / 2, s.height / 2);
    // The button is moved into the item here, so its size had to be taken beforehand.
    item->addChild(std::move(button));

    // Places one label at x and y percent of the row, measured from its lower left corner: in a
    // row 200 high, y 75 is 150 units up. The item is captured by reference, so every call must
    // come before it is moved into the list.
    auto addLabel = [&](const std::string& textShown, float size, float x, float y,
                        plat::Vec2 anchor, plat::Color3B colour, plat::Size box) {
        auto* label = item->add(plat::Label::create(textShown, kFont, size, box));
        // Matches the button's scale: font size 50 appears as 25, and a box 720 wide covers 360
        // units of the row.
        label->setScale(0.5f);
        label->setAnchorPoint(anchor);
        label->setPosition(s.width * x / 100, s.height * y / 100);
        label->setColor(colour);
    };
    // The value is joined on only when the row is collected, so a stored identifier stays out of
    // sight until something has been sent.
    std::string content = row.collected ? text("my_cinfo_infocontent_yes") + row.value
                                        : text("my_cinfo_infocontent_no");
    // Feedback and complaints come from multi-line boxes; their line breaks become spaces to save
    // height in the label's box.
    string_replace(content, "\n", " ");
    const plat::Size box{720, 200};
    const plat::Color3B black = plat::Color3B::black();
    addLabel(text(row.title), 50, 3, 75, {0, 0.5f}, kBrown, {});
    addLabel(text("my_cinfo_left_category"), 40, 12, 90, {0, 0.5f}, kBrown, {});
    addLabel(text(row.category), 36, 40, 90, {0, 0.5f}, kBrown, {});
    // From here the labels are anchored at their top left corner, so wrapped text grows downwards
    // from its percentage instead of spreading both ways.
    addLabel(text(row.purpose), 36, 3, 68, {0, 1}, black, box);
    addLabel(text(row.usage), 36, 3, 55, {0, 1}, black, box);
    addLabel(text(row.collected ? "my_cinfo_qingkuang_yes" : "my_cinfo_qingkuang_no"), 36, 3, 42,
             {0, 1}, black, box);
    addLabel(content, 36, 3, 29, {0, 1}, black, box);
    infoList->pushBackCustomItem(std::move(item));
}

void MyCollectInfoSence::touchBegan(const plat::Touch& t) {
    // The arrow is a plain sprite with no listener of its own, so the touch is tested against it
    // here.
    if (hits(backSprite, t.location)) keyback();
}

void MyCollectInfoSence::keyback() {
    sound::click(sound::Click::Always);
    screens::toMy(plat::Transition::FlipX);
}
