/*
 * Shows one poem from the database with its text, four tabs of notes and a voice player.
 * buildElements loads the row first, since every text and the voice file come from it, and creates
 * both scroll areas and the tabs before choosing tab 1. Next and previous do not step through ids:
 * they repeat the stored search and move a stored 1-based position in its results. Every change of
 * poem opens a new scene, with shiCiId and the settings carrying the state across.
 */
#include "poems/Game630DetailSence.h"

#include <algorithm>
#include <cstdint>

#include "app/GameUtil.h"
#include "app/SliderEx.h"
#include "app/screens.h"
#include "app/settings_keys.h"
#include "app/sounds.h"
#include "platform/core/director.h"
#include "platform/core/fit.h"
#include "platform/core/sprite.h"
#include "platform/engine.h"
#include "platform/widgets/button.h"
#include "platform/widgets/layout.h"
#include "platform/widgets/scroll_view.h"
#include "poems/PoemSearch.h"

int Game630DetailSence::shiCiId = 1;

namespace {

constexpr char kFont[] = "Arial";
constexpr char kPlayPicture[] = "game630_detail_btn_play.png";
constexpr char kPausePicture[] = "game630_detail_btn_pause.png";
// The content sizes are least heights; showText makes the content taller for longer texts.
constexpr plat::Size kPoemView{410, 200}, kPoemContent{410, 800};
constexpr plat::Size kTabView{380, 190}, kTabContent{380, 3000};

struct Tab {
    const char* name;
    float px;
};
// The order fixes the tab numbers, tag 1 for the first, and must match the list of texts in
// updateDesLabel.
constexpr Tab kTabPictures[Game630DetailSence::kTabs] = {
    {"yiwen", 20}, {"zhushi", 40}, {"shangxi", 60}, {"zuozhe", 80}};

std::string tabPicture(int tab, bool light) {
    return std::string("game630_detail_thebtn_") + kTabPictures[tab].name +
           (light ? "_light.png" : ".png");
}

std::string column(const DbRow& row, const std::string& name) {
    auto it = row.find(name);
    // A missing column reads as empty text, without adding an entry to the row.
    return it == row.end() ? std::string() : it->second;
}

// The next position after `stored` among `count` rows; one beyond the rows wraps to the first.
int nextPosition(int stored, int count) { return stored >= 1 && stored < count ? stored + 1 : 1; }

// The position before `stored`; one beyond the rows counts as the last row.
int previousPosition(int stored, int count) {
    // With 5 rows, 3 gives 2, 1 wraps to 5, and a stale 9 is first cut to 5 and gives 4.
    const int at = std::min(stored, count);
    return at - 1 < 1 ? count : at - 1;
}

}  // namespace

std::shared_ptr<plat::Scene> Game630DetailSence::createScene(int id) {
    shiCiId = id;
    return app::sceneWith<Game630DetailSence>();
}

void screens::toGame630Detail(int poemId) {
    plat::director().replaceScene(Game630DetailSence::createScene(poemId), plat::Transition::Fade);
}

std::shared_ptr<Game630DetailSence> Game630DetailSence::create() {
    return app::createLayer<Game630DetailSence>();
}

float Game630DetailSence::titleFontSize(size_t bytes) {
    // Lengths are in bytes, not characters: at the usual three UTF-8 bytes per Chinese character,
    // 12, 27 and 48 bytes are 4, 9 and 16 characters.
    if (bytes <= 12) return 90;
    if (bytes <= 27) return 70;
    if (bytes <= 48) return 50;
    return 40;
}

// 49 is the first length past the last step of titleFontSize, so exactly the titles in the
// smallest size wrap. The two limits have to change together.
bool Game630DetailSence::titleWraps(size_t bytes) { return bytes >= 49; }

// This member hides the global function of the same name inside the class, so the body needs the
// leading :: or it would call itself without end.
void Game630DetailSence::string_replace(std::string& text, const std::string& from,
                                        const std::string& to) {
    ::string_replace(text, from, to);
}

void Game630DetailSence::buildElements() {
    addPicture("game630_detail_bg.png", 50, 50, 1, -1);
    loadPoem();
    // "#" marks a break in the stored poem and becomes an empty line; this has to happen before
    // the content is shown.
    string_replace(poem_.content, "#", "\n\n");
    addTitle();
    addText(poem_.name, 50, 49, 78);
    poemText_ =
        addTextArea(kPoemView, kPoemContent, 7.5f, 47, 49, {820, 1600}, plat::HAlign::Center);
    showText(poemText_, poem_.content);
    auto* upper = addPicture("game630_detail_line.png", 50.5f, 46, 1);
    plat::fit::scale(*upper, win_, 0.82f, 0.1f);
    tabText_ = addTextArea(kTabView, kTabContent, 10.5f, 21, 36, {760, 6000}, plat::HAlign::Left);
    addTabs();
    auto* lower = addPicture("game630_detail_line.png", 50.5f, 15.5f, 1);
    plat::fit::scale(*lower, win_, 0.85f, 0.1f);
    // Needs tabs_ and tabText_, so it follows both.
    selectTab(1);
    addPlayerBar();
}

// The poem's row; a missing database or poem leaves every text empty.
void Game630DetailSence::loadPoem() {
    const DbRow row = poem_search::detail(db_, shiCiId);
    // Filled by position, so the columns must keep the order of the members of poem_.
    poem_ = {column(row, "d_filename"), column(row, "d_title"),  column(row, "d_name"),
             column(row, "d_content"),  column(row, "d_yiwen"),  column(row, "d_zhushi"),
             column(row, "d_shangxi"),  column(row, "d_jianjie")};
}

void Game630DetailSence::addTitle() {
    const size_t bytes = poem_.title.size();
    auto* title = addText(poem_.title, titleFontSize(bytes), 49, 85);
    if (titleWraps(bytes)) {
        title->setDimensions({800, 150});
        title->setAlignment(plat::HAlign::Center, plat::VAlign::Top);
    }
}

plat::Label* Game630DetailSence::addText(const std::string& s, float size, float px, float py) {
    auto* label = add(plat::Label::create(s, kFont, size));
    label->setColor(plat::Color3B::black());
    plat::fit::place(*label, win_, px, py, 0.5f);
    return label;
}

// A scroll view by its lower-left corner holding one label at the centre of its content; sizes
// are in the artwork frame and stretched to the window.
Game630DetailSence::TextArea Game630DetailSence::addTextArea(plat::Size view, plat::Size content,
                                                             float px, float py, float fontSize,
                                                             plat::Size box, plat::HAlign h) {
    // Width and height stretch separately, as the window may have other proportions than the
    // artwork.
    auto fitted = [this](plat::Size s) {
        return plat::Size{s.width * win_.width / plat::fit::kFrame.width,
                          s.height * win_.height / plat::fit::kFrame.height};
    };
    const plat::Size viewSize = fitted(view), contentSize = fitted(content);
    auto* area = add(plat::ScrollView::create(viewSize, plat::Layout::create(contentSize)));
    area->setDirection(plat::ScrollDirection::Vertical);
    area->setBounceEnabled(true);
    area->setSwallowTouches(false);
    area->setAnchorPoint({0, 0});
    area->setPosition(plat::fit::pos(win_, px, py));
    // The label belongs to the scroll view's inner container; the returned TextArea holds plain
    // pointers to both and no ownership.
    auto* label = area->getInnerContainer()->add(
        plat::Label::create("", kFont, fontSize, box, h, plat::VAlign::Top));
    label->setColor(plat::Color3B::black());
    label->setPosition(contentSize.width / 2, contentSize.height / 2);
    plat::fit::scale(*label, win_, 0.5f);
    // Negative when the content is taller than the view: 200 - 800 = -600 brings the top of the
    // poem area into sight.
    area->setContentOffset({0, viewSize.height - contentSize.height});
    // The fitted content height goes along as the lower limit for showText.
    return {area, label, contentSize.height};
}

// Shows `text` from its top in a content as tall as the text needs (never shorter than the
// artwork's), so that the longest poem or note scrolls to its end.
void Game630DetailSence::showText(const TextArea& area, const std::string& text) {
    // The text goes in first, because the height below is measured from it.
    area.label->setString(text);
    const float scale = area.label->scaleY();
    const float width = area.view->getInnerContainer()->contentSize().width;
    const float lineGap = area.label->fontSize() * scale;
    // The measured text is in label units, so it is scaled before the comparison, and one line is
    // added as room at the end. In an unstretched window, with scale 0.5 and font size 49, a text
    // 2000 high needs 1000 + 24.5 = 1024.5 and exceeds the minimum of 800; one 1000 high needs
    // 524.5 and stays at 800.
    const float height = std::max(area.minHeight, area.label->textSize().height * scale + lineGap);
    area.view->setInnerContainerSize({width, height});
    // Back to label units, so the box fills the content exactly: 1024.5 / 0.5 = 2049. The width is
    // kept, as another one would break the lines anew and make the measured height wrong.
    area.label->setDimensions({area.label->dimensions().width, height / scale});
    area.label->setPosition(width / 2, height / 2);
    // Comes last, with the new height, so a newly chosen text opens at its top however far the old
    // one was scrolled.
    area.view->setContentOffset({0, area.view->viewSize().height - height});
}

void Game630DetailSence::addTabs() {
    for (int i = 0; i < kTabs; ++i) {
        // The tag is i + 1, the 1-based number that selectTab expects from the click handler.
        auto* tab = add(plat::Button::create(tabPicture(i, false), tabPicture(i, true)), 0, i + 1);
        plat::fit::place(*tab, win_, kTabPictures[i].px, 18, 0.7f);
        tab->addTouchEventListener([this](plat::Widget* sender, plat::TouchEventType type) {
            onTypeButtonClicked(sender, type);
        });
        tabs_[i] = tab;
    }
}

void Game630DetailSence::onTypeButtonClicked(plat::Widget* sender, plat::TouchEventType type) {
    if (type != plat::TouchEventType::Ended) return;
    clickSound();
    selectTab(sender->tag());
}

// The chosen tab shows its light picture, the others their plain one.
void Game630DetailSence::selectTab(int tab) {
    // Sets the picture of all tabs, so the earlier choice need not be remembered: for tab 2, index
    // 1 turns light and the rest go back to plain.
    for (int i = 0; i < kTabs; ++i) tabs_[i]->loadTextureNormal(tabPicture(i, i + 1 == tab));
    updateDesLabel(tab);
}

void Game630DetailSence::updateDesLabel(int tab) {
    // In the order of kTabPictures; the tab named zuozhe shows jianjie.
    const std::string* texts[kTabs] = {&poem_.yiwen, &poem_.zhushi, &poem_.shangxi, &poem_.jianjie};
    // The newline leaves an empty first line above the note. A number outside 1 to kTabs shows
    // that line alone instead of reading past the array.
    showText(tabText_, "\n" + (tab >= 1 && tab <= kTabs ? *texts[tab - 1] : std::string()));
}

void Game630DetailSence::addPlayerBar() {
    slider_ = add(Game630SliderEx::create());
    plat::fit::place(*slider_, win_, 50, 11, 1);
    plat::fit::scale(*slider_, win_, 1.3f, 1);
    timeLabel_ = addText("", 30, 74, 13.5f);
    playPause_ = addPicture(kPausePicture, 60, 6, 0.8f);
    back_ = addPicture("game630_detail_btn_back.png", 20, 6, 0.8f);
    previous_ = addPicture("game630_detail_btn_prev.png", 40, 6, 0.8f);
    next_ = addPicture("game630_detail_btn_next.png", 80, 6, 0.8f);
    playMode_ = addPicture("game630_detail_btn_set.png", 91, 11, 0.125f);
    for (plat::Sprite* button : {playPause_, back_, previous_, next_, playMode_})
        slider_->yieldTouchesTo(*button);
    // Created after the slider, time label and play button, whose pointers it takes.
    voice_ = std::make_unique<VoicePlayer>(
        VoicePlayer::Controls{slider_, timeLabel_, playPause_, kPlayPicture, kPausePicture,
                              "game630_detail_btn_play_gary.png"},
        "gushici/" + poem_.filename + ".mp3", setting::get(setting::kGame630PlayType));
    // Opens the same poem in a new scene; the lambda needs no capture because shiCiId is static.
    voice_->onRepeat = [] { screens::toGame630Detail(shiCiId); };
    // Moving on after the track takes the same path through the search results as the next button.
    voice_->onNext = [this] { changeToNextSence(); };
    voice_->start(GameUtil::isSoundOpen);
}

void Game630DetailSence::touchBegan(const plat::Touch& t) {
    auto hit = [&](const plat::Sprite* s) { return hits(s, t.location); };
    if (hit(back_)) {
        // keyback makes the click and stops the voice itself.
        if (voice_->takeNavigation()) keyback();
    } else if (hit(playPause_)) {
        clickSound();
        voice_->togglePlay();
    } else if (hit(next_) || hit(previous_)) {
        // Asked once for both directions and before the click, so a refused touch stays silent and
        // the voice plays on.
        if (!voice_->takeNavigation()) return;
        clickSound();
        voice_->stopVoice();
        // The direction is tested again after the shared steps; should both buttons be hit, next
        // wins.
        if (hit(next_))
            changeToNextSence();
        else
            changeToPrevSence();
    } else if (hit(playMode_)) {
        clickSound();
        voice_->stopVoice();
        openPlayModeScene();
    }
}

void Game630DetailSence::clickSound() const { sound::click(sound::Click::IfSoundOn); }

void Game630DetailSence::openPlayModeScene() { screens::toGame630PlaySet(shiCiId); }

void Game630DetailSence::keyback() {
    clickSound();
    // The voice is stopped before the search scene takes over.
    voice_->stopVoice();
    backToSearch();
}

void Game630DetailSence::backToSearch() { screens::toGame630Search(); }

PoemResults Game630DetailSence::searchFromDb(const std::string& author, const std::string& title,
                                             const std::string& verse) {
    return poem_search::find(db_, author, title, verse);
}

void Game630DetailSence::changeToNextSence() { changeToStoredResult(nextPosition); }

void Game630DetailSence::changeToPrevSence() { changeToStoredResult(previousPosition); }

// Runs the stored search again and opens the poem at the new position, which is stored. When the
// search finds nothing any more, the search scene shows that.
void Game630DetailSence::changeToStoredResult(int (*step)(int stored, int count)) {
    // The result list does not travel from scene to scene, so it is rebuilt from the three stored
    // search terms. The stored position has a meaning only together with them.
    PoemResults results = searchFromDb(setting::get(setting::kGame630InputAuthor),
                                       setting::get(setting::kGame630InputShiming),
                                       setting::get(setting::kGame630InputShiju));
    // The steps below need at least one row: with none, previousPosition would return 0 and the
    // index would wrap round to a huge number.
    if (results.empty()) {
        backToSearch();
        return;
    }
    // Limited before the cast, so that the count cannot turn negative.
    const int count = static_cast<int>(std::min<size_t>(results.size(), INT32_MAX));
    // Both steps return a position from 1 to count, whatever was stored; from 7 of 7 next gives 1,
    // which is index 0 below.
    const int position = step(setting::get(setting::kGame630SelectItemIndex), count);
    // Saved before the new scene opens, so its own next and previous go on from here.
    setting::set(setting::kGame630SelectItemIndex, position);
    screens::toGame630Detail(results.idNumber(static_cast<size_t>(position - 1)));
}
