/*
 * Builds the player scene for the story that the collection's id points at, then lets a
 * VoicePlayer drive it. buildElements lays out pictures and texts, then the player bar, and last
 * the voice, which needs the bar's elements. From there control comes in through tick, touches and
 * the voice's callbacks. Going to another story never changes this scene in place: showStory opens
 * a new one through the collection, so all state but the id and the settings starts afresh.
 */
#include "player/StoryGameSence.h"

#include "app/GameUtil.h"
#include "app/SliderEx.h"
#include "app/sounds.h"
#include "platform/actions/action.h"
#include "platform/core/director.h"
#include "platform/core/fit.h"
#include "platform/core/label.h"
#include "platform/core/sprite.h"
#include "platform/render/texture_cache.h"
#include "platform/widgets/layout.h"
#include "platform/widgets/scroll_view.h"

using plat::Color3B;
using Spot = StoryCollection::Spot;

namespace {

constexpr const char* kStoryFont = "fonts/huawenyuanti.ttf";
constexpr const char* kSystemFont = "Arial";
constexpr const char* kIndent = "       ";  // seven spaces before each paragraph and note

// Byte length of the UTF-8 character that starts with `lead`.
size_t characterLength(unsigned char lead) {
    // Tested from the highest range down, so one comparison per length is enough: 0xE8 fails the
    // first test and gives 3. A stray continuation byte such as 0x80 counts as 1, which keeps a
    // walk through the text moving forward.
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}

}  // namespace

// Only the reference is stored, so the collection must outlive the scene.
StoryGameSence::StoryGameSence(const StoryCollection& collection) : c_(collection) {}

void StoryGameSence::buildElements() {
    // As next and previous also build a new scene, the stored id follows the story on every
    // change.
    setting::set(c_.storedId, *c_.id);
    addBackground();
    if (c_.bottomBar) addPictureAt(picture("_game_bottombg.png"), {50, 8}, 0.6f, 0.35f);
    addCaption();
    // Both rows take their columns from their own number of entries, so a syllable stands over its
    // character only when the two counts are equal.
    addTitleRow(getTitlePyMap(), kStoryFont, 46, c_.pinyinY);
    addTitleRow(getTitleCnMap(), kSystemFont, 70, c_.titleY);
    if (c_.panels == StoryCollection::Panels::Stratagem)
        addStratagemPanels();
    else
        addIntroductionPanel();
    addPlayerBar();
    startVoice();
}

// ---- Texts and title row ----

std::string StoryGameSence::key(const std::string& suffix) const {
    return text(c_.name + "_" + suffix);
}

std::string StoryGameSence::storyKey(const std::string& what) const {
    // For story 5 of game631, "py" becomes the text key "game631_5_py".
    return key(int2str(*c_.id) + "_" + what);
}

std::string StoryGameSence::picture(const std::string& suffix) const { return c_.name + suffix; }

std::map<int, std::string> StoryGameSence::getTitlePyMap() const {
    std::vector<std::string> syllables;
    split(storyKey("py"), " ", syllables);
    std::map<int, std::string> entries;
    // Keys start at 1 to suit getWidthPercent.
    for (size_t k = 0; k < syllables.size(); ++k) entries[static_cast<int>(k) + 1] = syllables[k];
    return entries;
}

// One entry per character of the title, spaces removed; an incomplete character at the end of a
// cut-off title is dropped.
std::map<int, std::string> StoryGameSence::getTitleCnMap() const {
    std::string title = storyKey("title");
    // Spaces go first, or they would count as entries and shift the columns.
    string_replace(title, " ", "");
    std::map<int, std::string> entries;
    for (size_t at = 0; at < title.size();) {
        const size_t n = characterLength(static_cast<unsigned char>(title[at]));
        if (at + n > title.size()) break;
        // The size is taken before the insertion, so the keys run 1, 2, 3 without a gap.
        entries[static_cast<int>(entries.size()) + 1] = title.substr(at, n);
        at += n;
    }
    return entries;
}

int StoryGameSence::getWidthPercent(int entries, int index) const {
    if (index < 1 || index > entries) return 0;
    // Columns lie evenly about the middle: four entries stand at 29, 43, 57 and 71 %, three at 35,
    // 50 and 65 %. Other counts, and three where the collection does not spread them, give 0.
    if (entries == 4) return 29 + 14 * (index - 1);
    if (entries == 3 && c_.threeEntryTitles) return 35 + 15 * (index - 1);
    return 0;
}

std::string StoryGameSence::getVoiceFile(const std::string& number) const {
    return c_.voice + number + ".mp3";
}

// ---- Creation steps ----

plat::Sprite* StoryGameSence::addPictureAt(const std::string& file, Spot at, float kx, float ky) {
    auto* sprite = add(plat::Sprite::create(file));
    sprite->setPosition(plat::fit::pos(win_, at.x, at.y));
    plat::fit::scale(*sprite, win_, kx, ky);
    return sprite;
}

plat::Label* StoryGameSence::addText(const std::string& text, const std::string& font, float size,
                                     Spot at, Color3B colour) {
    auto* label = add(plat::Label::create(text, font, size));
    label->setTextColor(colour);
    // Text is shown at half its created size, so sizes and boxes given to labels here are twice
    // what they cover in the artwork frame.
    plat::fit::place(*label, win_, at.x, at.y, 0.5f);
    return label;
}

void StoryGameSence::addBackground() {
    auto* bg = addPictureAt(picture("_gamebg.png"), {50, 50}, 1, 1);
    // Puts the background behind the elements that keep the default order.
    bg->setLocalZOrder(-1);
}

void StoryGameSence::addCaption() {
    const std::string number = int2str(*c_.id);
    if (!c_.captionWithWords) {
        addText(number, kStoryFont, c_.captionSize, c_.caption, Color3B::white());
        return;
    }
    auto* caption = addText(key("di") + number + key("ji"), kStoryFont, c_.captionSize, c_.caption,
                            Color3B::white());
    // The box is far narrower than one character of the caption, and the text is centred in it
    // both ways.
    caption->setDimensions({10, 400});
    caption->setAlignment(plat::HAlign::Center, plat::VAlign::Center);
}

void StoryGameSence::addTitleRow(const std::map<int, std::string>& entries, const std::string& font,
                                 float size, float y) {
    // The count is taken once for the whole row, as it decides the spacing of each entry.
    const int n = static_cast<int>(entries.size());
    for (const auto& [k, text] : entries)
        addText(text, font, size, {static_cast<float>(getWidthPercent(n, k)), y}, Color3B::black());
}

void StoryGameSence::addHeading(const std::string& textKey, Spot at) {
    // The strip stays centred at 50 % and takes only its height from the spot; the words use the
    // spot's own x, so they can sit at the left of the strip.
    addPictureAt(picture("_game_titlebg.png"), {50, at.y}, 0.9f, 0.85f);
    addText(key(textKey), kSystemFont, 40, at, Color3B::white());
}

void StoryGameSence::addStratagemPanels() {
    auto paragraph = [this](const std::string& what, float y) {
        auto* label = addText(kIndent + storyKey(what), kSystemFont, 40, {50, y}, Color3B::black());
        // With the half scale of addText, 760 x 300 covers 380 x 150 in the artwork frame.
        label->setDimensions({760, 300});
    };
    addHeading("jieshi", {25, 72});
    paragraph("jieshi", 60);
    addHeading("yuanwen", {25, 55});
    paragraph("yuanwen", 43);
    addHeading("zhushi", {25, 41});
    addScrollPanel(kIndent + storyKey("zhushi"), 160, {13.5f, 17.5f});
    addText(storyKey("gushi"), kSystemFont, 34, {50, 13}, Color3B::white());
}

void StoryGameSence::addIntroductionPanel() {
    addHeading("jianjie", {50, 65});
    addScrollPanel(kIndent + storyKey("jianjie"), 270, {12.2f, 28});
}

// A bouncing, non-swallowing scroll view of `viewHeight` frame pixels showing the top of a
// 360 x 1200 text; every "||" in the text starts a new indented line.
void StoryGameSence::addScrollPanel(const std::string& text, float viewHeight, Spot corner) {
    // Factors from artwork frame to window, kept apart for width and height so that view, content
    // and label stretch alike.
    const float sx = win_.width / plat::fit::kFrame.width;
    const float sy = win_.height / plat::fit::kFrame.height;
    std::string lines = text;
    // Done after the caller has put the first indent in front: "a||b" becomes a, a new line, seven
    // spaces and b.
    string_replace(lines, "||", std::string("\n") + kIndent);

    auto container = plat::Layout::create({360 * sx, 1200 * sy});
    // At half scale a box of 720 x 2400 fills the 360 x 1200 content exactly, and its position of
    // 180, 600 is the content's centre. Change one of these sizes and the others have to follow.
    auto label = plat::Label::create(lines, kSystemFont, 40, {720, 2400});
    label->setTextColor(Color3B::black());
    label->setPosition(180 * sx, 600 * sy);
    plat::fit::scale(*label, win_, 0.5f);
    container->add(label);

    auto* view = add(plat::ScrollView::create({360 * sx, viewHeight * sy}, container));
    view->setBounceEnabled(true);
    view->setSwallowTouches(false);
    view->setAnchorPoint({0, 0});
    view->setPosition(plat::fit::pos(win_, corner.x, corner.y));
    // The offset counts from the bottom, so showing the top means moving the content down by what
    // does not fit: a view of 160 gives -1040 and one of 270 gives -930, before the factor sy.
    view->setContentOffset({0, -(1200 - viewHeight) * sy});
}

void StoryGameSence::addPlayerBar() {
    // The bar keeps plain pointers; the scene's tree owns the elements, so they are valid only
    // while they stay in it.
    bar_.slider = add(c_.makeSlider());
    bar_.slider->setPosition(plat::fit::pos(win_, c_.slider.x, c_.slider.y));
    plat::fit::scale(*bar_.slider, win_, 1.1f, 1);
    bar_.time = addText("", kSystemFont, 30, c_.timeLabel, c_.timeColour);
    bar_.back = addPictureAt(picture("_detail_btn_back.png"), c_.back, 0.8f, 0.8f);
    bar_.previous = addPictureAt(picture("_detail_btn_prev.png"), c_.previous, 0.8f, 0.8f);
    bar_.playPause = addPictureAt(picture("_detail_btn_pause.png"), c_.playPause, 0.8f, 0.8f);
    // The bar starts with the pause picture, so the play picture is put in the cache now, ready
    // for the first switch.
    plat::textures().addImage(picture("_detail_btn_play.png"));
    bar_.next = addPictureAt(picture("_detail_btn_next.png"), c_.next, 0.8f, 0.8f);
    // Both story collections share this game630 picture, so it does not go through picture().
    bar_.playMode = addPictureAt("game630_detail_btn_set.png", c_.playMode, 0.125f, 0.125f);
    // These buttons stand close to the slider, and each is registered with it for touch handling.
    for (plat::Sprite* button :
         {bar_.back, bar_.previous, bar_.playPause, bar_.next, bar_.playMode})
        bar_.slider->yieldTouchesTo(*button);
    bar_.disc = add(plat::Sprite::create(picture("_detail_cd.png")));
    bar_.disc->setPosition(plat::fit::pos(win_, c_.disc.x, c_.disc.y));
    plat::fit::uniformScale(*bar_.disc, win_, c_.discScale);
}

void StoryGameSence::startVoice() {
    VoicePlayer::Controls controls{bar_.slider,
                                   bar_.time,
                                   bar_.playPause,
                                   picture("_detail_btn_play.png"),
                                   picture("_detail_btn_pause.png"),
                                   picture("_detail_btn_play_gary.png")};
    // The play type is read here once; a changed setting takes effect because the settings scene
    // returns to a new player.
    voice_ = std::make_unique<VoicePlayer>(controls, getVoiceFile(int2str(*c_.id)),
                                           setting::get(c_.playType));
    // The callbacks are set before start, so that events during the start reach them. They may
    // capture this because the scene owns voice_, and they go when it goes.
    voice_->onRun = [this] { cdRun(); };
    voice_->onHalt = [this] { cdStop(); };
    // The collection's count goes along so that the step stays within its stories.
    voice_->onNext = [this] { showStory(VoicePlayer::nextOf(*c_.id, c_.count)); };
    voice_->onRepeat = [this] { showStory(*c_.id); };
    voice_->start(GameUtil::isSoundOpen);
}

// ---- Handlers ----

// The first control under the finger decides, even when it then does nothing.
void StoryGameSence::touchBegan(const plat::Touch& touch) {
    auto hit = [&](const plat::Sprite* s) { return hits(s, touch.location); };
    if (hit(bar_.back)) {
        // A refused takeNavigation leaves the touch without effect. There is no click or stop here
        // because keyback does both, while the next and previous branches do them themselves.
        if (voice_->takeNavigation()) keyback();
    } else if (hit(bar_.playPause)) {
        sound::click(sound::Click::IfSoundOn);
        // Play and pause, like the play-mode button below, do not ask takeNavigation.
        voice_->togglePlay();
    } else if (hit(bar_.next)) {
        if (voice_->takeNavigation()) {
            sound::click(sound::Click::IfSoundOn);
            // The voice stops before the scene that owns it is replaced.
            voice_->stopVoice();
            changeToNextSence();
        }
    } else if (hit(bar_.previous)) {
        if (voice_->takeNavigation()) {
            sound::click(sound::Click::IfSoundOn);
            voice_->stopVoice();
            changeToPrevSence();
        }
    } else if (hit(bar_.playMode)) {
        sound::click(sound::Click::IfSoundOn);
        voice_->stopVoice();
        c_.toPlayMode(*c_.id);
    }
}

void StoryGameSence::keyback() {
    sound::click(sound::Click::IfSoundOn);
    voice_->stopVoice();
    c_.toList(*c_.id, plat::Transition::FadeDown);
}

void StoryGameSence::changeToNextSence() { showStory(VoicePlayer::nextOf(*c_.id, c_.count)); }

void StoryGameSence::changeToPrevSence() { showStory(VoicePlayer::previousOf(*c_.id, c_.count)); }

// toStory writes the id and replaces the scene, so passing the current id plays the same story
// from the start.
void StoryGameSence::showStory(int id) { c_.toStory(id); }

void StoryGameSence::cdRun() {
    // Clears a rotation still running, or repeated onRun calls would pile up and turn the disc
    // faster.
    bar_.disc->stopAllActions();
    bar_.disc->runAction(plat::repeatForever(plat::rotateBy(3, 180)));
}

// The disc keeps the angle it has reached, and the next cdRun turns on from there.
void StoryGameSence::cdStop() { bar_.disc->stopAllActions(); }
