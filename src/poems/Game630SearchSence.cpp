/*
 * Builds the poem search screen, with the settings as the only link between one scene and the
 * next. Building fills the boxes from the stored inputs, runs that search and gives the list a
 * factory that makes a row from the results by position. The search button does not query anything
 * itself: it stores the box texts and replaces the scene, and the new scene runs the search.
 * Choosing a row stores its 1-based position and passes the poem's id to the detail scene.
 */
#include "poems/Game630SearchSence.h"

#include "app/screens.h"
#include "app/settings_keys.h"
#include "app/sounds.h"
#include "platform/core/director.h"
#include "platform/core/fit.h"
#include "platform/core/label.h"
#include "platform/core/sprite.h"
#include "platform/engine.h"
#include "platform/render/texture_cache.h"
#include "platform/widgets/button.h"
#include "platform/widgets/layout.h"
#include "platform/widgets/list_view.h"
#include "poems/PoemSearch.h"

namespace {

constexpr char kFont[] = "Arial";
constexpr char kItemPicture[] = "game630_search_listitembg.png";
constexpr plat::Color3B kGrey{166, 166, 166};
constexpr float kBoxFontSize = 40;

// True for a byte of the form 10xxxxxx, which continues a UTF-8 character: 0xB8 & 0xC0 is 0x80,
// while a lead byte such as 0xE4 gives 0xC0.
bool isContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The size in texture pixels, or a zero size when no texture comes back. The list rows and the
// offsets inside them derive from it.
plat::Size pictureSize(const std::string& file) {
    auto texture = plat::textures().addImage(file);
    if (!texture) return {};
    return {static_cast<float>(texture->width()), static_cast<float>(texture->height())};
}

}  // namespace

std::shared_ptr<plat::Scene> Game630SearchSence::createScene() {
    return app::sceneWith<Game630SearchSence>();
}

// Builds a new scene on each call, also when the search scene is already showing; that is how a
// new search reaches the screen.
void screens::toGame630Search() {
    plat::director().replaceScene(Game630SearchSence::createScene(), plat::Transition::Fade);
}

std::shared_ptr<Game630SearchSence> Game630SearchSence::create() {
    return app::createLayer<Game630SearchSence>();
}

// The limit counts bytes, not characters: eight three-byte characters fill it exactly. With one
// ASCII letter in front, the eighth character takes bytes 22 to 24, so the cut moves back from 24
// to 22 and the result is 22 bytes plus "..".
std::string Game630SearchSence::shortTitle(std::string_view title) {
    if (title.size() <= kTitleBytes) return std::string(title);
    // title[cut] exists because the title is longer than kTitleBytes. It is the first byte left
    // out, and the cut is good when that byte starts a character.
    size_t cut = kTitleBytes;
    // A UTF-8 character is at most four bytes: back off at most three continuation bytes.
    for (int i = 0; i < 3 && cut > 0 && isContinuationByte(title[cut]); ++i) --cut;
    if (isContinuationByte(title[cut])) cut = kTitleBytes;  // not UTF-8: cut where it falls
    return std::string(title.substr(0, cut)) + "..";
}

void Game630SearchSence::buildElements() {
    addPicture("game630_search_bg.png", 50, 50, 1, -1);
    addPicture("game630_search_title.png", 50, 86, 0.4f);
    addCaption("game630_author", 74);
    authorBox_ = addEditBox(74, kAuthorBoxTag);
    addCaption("game630_shiming", 67);
    titleBox_ = addEditBox(67, kTitleBoxTag);
    addCaption("game630_shiju", 60);
    verseBox_ = addEditBox(60, kVerseBoxTag);
    addButton("game630_search_btn_back", 72, kBackTag);
    addButton("game630_search_btn_search", 62, kSearchTag);
    // The order matters from here: the search writes into the boxes made above, the list and the
    // count label take their numbers from its results, and scrolling needs the list.
    runStoredSearch();
    addResultList();
    scrollToStoredPosition();
    addCountLabel();
}

void Game630SearchSence::addCaption(const std::string& key, float py) {
    auto* caption = add(plat::Label::create(text(key), kFont, 36));
    caption->setColor(plat::Color3B::black());
    plat::fit::place(*caption, win_, 16, py, 0.5f);
}

// Box tags reuse the numbers of the button tags. They do not clash, because boxes are told apart
// only in editBoxEditingDidBegin and buttons only in onButtonClicked.
plat::EditBox* Game630SearchSence::addEditBox(float py, int tag) {
    auto* box = add(plat::EditBox::create({290, 60}, "game630_search_editbox.png"), 0, tag);
    box->setFont("Marker Felt", kBoxFontSize);
    box->setFontColor(plat::Color3B::black());
    box->setPlaceHolder(text("game630_buxian"));
    box->setPlaceholderFontColor(kGrey);
    box->setPlaceholderFontSize(kBoxFontSize);
    box->setMaxLength(20);
    box->setInputMode(plat::EditBoxInputMode::SingleLine);
    box->setDelegate(this);
    plat::fit::place(*box, win_, 38, py, 0.5f);
    return box;
}

// The boxes show the inputs of the last search, and the results are that search's.
void Game630SearchSence::runStoredSearch() {
    const std::string author = setting::get(setting::kGame630InputAuthor);
    const std::string title = setting::get(setting::kGame630InputShiming);
    const std::string verse = setting::get(setting::kGame630InputShiju);
    authorBox_->setText(author);
    titleBox_->setText(title);
    verseBox_->setText(verse);
    // Searches with the stored strings themselves, whatever the boxes make of them in setText.
    searchResults_ = searchFromDb(author, title, verse);
}

void Game630SearchSence::addButton(const std::string& picture, float py, int tag) {
    auto* button = add(plat::Button::create(picture + ".png", picture + "_light.png"), 0, tag);
    button->addTouchEventListener(
        [this](plat::Widget* sender, plat::TouchEventType type) { onButtonClicked(sender, type); });
    plat::fit::place(*button, win_, 73, py, 0.75f);
}

void Game630SearchSence::addResultList() {
    list_ = add(plat::ListView::create());
    list_->setDirection(plat::ScrollDirection::Vertical);
    list_->setContentSize({460, 350});
    list_->setBounceEnabled(true);
    list_->setItemsMargin(2);
    list_->setScrollBarPositionFromCorner({7, 7});
    list_->setAnchorPoint({0.5f, 0.5f});
    plat::fit::place(*list_, win_, 50, 25, 1);
    list_->addEventListener([this](plat::Widget* sender, plat::ListViewEventType type) {
        selectedItemEvent(sender, type);
    });
    itemSize_ = pictureSize(kItemPicture);
    // The list gets only the count and the row size now, so itemSize_ must be set first; makeItem
    // also uses it to place the parts of a row.
    list_->setItemFactory(searchResults_.size(), itemSize_,
                          [this](size_t row) { return makeItem(row); });
}

// One result row: the item picture as a button, the icon, the title and the author.
std::shared_ptr<plat::Widget> Game630SearchSence::makeItem(size_t position) {
    // This may read a page from the database. A row that cannot be read comes back empty, and the
    // item is still built, with blank texts.
    const PoemRow row = searchResults_.row(position);
    const float w = itemSize_.width, h = itemSize_.height;
    auto item = plat::Layout::create(itemSize_);
    auto* button =
        item->add(plat::Button::create(kItemPicture, "game630_search_listitembg_light.png"));
    button->setScale9Enabled(true);
    button->setPosition(w / 2, h / 2);
    auto* icon = item->add(plat::Sprite::create("game630_search_listitem_icon.png"));
    icon->setPosition(w * 0.08f, h / 2);
    icon->setScale(0.45f);
    // Anchored at the middle of its left edge, so texts of different lengths start at the same x.
    auto addText = [&](std::string_view s, float x) {
        auto* label = item->add(plat::Label::create(std::string(s), kFont, 44));
        label->setColor(plat::Color3B::black());
        label->setAnchorPoint({0, 0.5f});
        label->setPosition(x, h / 2);
        label->setScale(0.5f);
    };
    addText(shortTitle(row.title), w * 0.18f);
    addText(row.name, w * 0.72f);
    return item;
}

// Centres the stored position; one outside the list leaves it at the top.
void Game630SearchSence::scrollToStoredPosition() {
    const long p = setting::get(setting::kGame630SelectItemIndex);
    // The sign is tested before the cast, since a negative number would become a huge size_t. A
    // stored 5 jumps to item 4 when there are at least five results.
    if (p >= 1 && static_cast<size_t>(p) <= searchResults_.size())
        list_->jumpToItem(static_cast<size_t>(p - 1));
}

void Game630SearchSence::addCountLabel() {
    const std::string count =
        text("gong") + " " + std::to_string(searchResults_.size()) + " " + text("game630_shou");
    auto* label = add(plat::Label::create(count, kFont, 44));
    label->setColor(plat::Color3B::white());
    plat::fit::place(*label, win_, 50.5f, 50.5f, 0.5f);
}

// Results that hold poems keep a reference to db_ and reopen the database through it for each
// page, so they must not outlive this scene.
PoemResults Game630SearchSence::searchFromDb(const std::string& author, const std::string& title,
                                             const std::string& verse) {
    return poem_search::find(db_, author, title, verse);
}

void Game630SearchSence::onButtonClicked(plat::Widget* sender, plat::TouchEventType type) {
    if (type != plat::TouchEventType::Ended) return;
    switch (sender->tag()) {
        case kSearchTag:
            sound::click(sound::Click::IfSoundOn);
            // The inputs must be stored before the scene changes, because the new one reads them
            // in runStoredSearch. The position returns to 1, as the old one belonged to the
            // previous results.
            setting::set(setting::kGame630InputAuthor, authorBox_->getText());
            setting::set(setting::kGame630InputShiming, titleBox_->getText());
            setting::set(setting::kGame630InputShiju, verseBox_->getText());
            setting::set(setting::kGame630SelectItemIndex, 1);
            screens::toGame630Search();
            break;
        case kBackTag:
            // The click sound is left to keyback, so it plays once here too.
            keyback();
            break;
        default:
            break;
    }
}

void Game630SearchSence::keyback() {
    sound::click(sound::Click::IfSoundOn);
    screens::toGate(setting::get(setting::kSavedItemNo), true, plat::Transition::FlipX);
}

void Game630SearchSence::selectedItemEvent(plat::Widget*, plat::ListViewEventType type) {
    if (type != plat::ListViewEventType::SelectedItemEnd || !selectionEnabled_) return;
    // Cleared before anything else and not set again here, so further selections while the scene
    // is being replaced do nothing.
    selectionEnabled_ = false;
    sound::click(sound::Click::IfSoundOn);
    const long index = list_->getCurSelectedIndex();
    // Stored 1-based, as scrollToStoredPosition expects: index 4 is stored as 5.
    const long position = index + 1;
    setting::set(setting::kGame630SelectItemIndex, static_cast<int32_t>(position));
    if (index < 0 || static_cast<size_t>(index) >= searchResults_.size()) return;
    screens::toGame630Detail(searchResults_.idNumber(static_cast<size_t>(index)));
}

void Game630SearchSence::editBoxEditingDidBegin(plat::EditBox* box) {
    const int tag = box->tag();
    if (tag == kTitleBoxTag || tag == kVerseBoxTag || tag == kAuthorBoxTag)
        box->setFontSize(kBoxFontSize);
}
