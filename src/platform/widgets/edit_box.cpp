/*
 * Keeps an editable string and lays it out as a label, a placeholder and a caret inside a clipped
 * box. Input from the text focus acts only while editing_ is set: typed text is cleaned, cut to
 * the room left and appended to text_, while an unfinished composition stays apart in
 * composition_. Changes that affect the layout end in refresh, which works everything out again
 * from those two strings, the mode, the fonts and the box's size. beginEditing takes the engine's
 * text focus, and focusLost holds the cleanup for giving it up.
 */
#include "platform/widgets/edit_box.h"

#include <SDL_ttf.h>

#include <cmath>

#include "platform/engine.h"
#include "platform/input/event_dispatcher.h"
#include "platform/render/fonts.h"
#include "platform/render/renderer.h"
#include "platform/render/texture_cache.h"
#include "platform/text/utf8.h"

namespace plat {

namespace {
constexpr float kPadding = 8;  // between the box's edge and its text
constexpr float kCaretWidth = 2;
constexpr float kBlinkInterval = 0.5f;
constexpr Color3B kPlaceholderGrey{128, 128, 128};

// The C0 range, DEL and the C1 range; a tab (0x09) counts too, so it is dropped from input.
bool isControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

// Rounds to whole pixels just as textWidth does, so both work at one size: 20.4 gives 20. Callers
// check the result for null.
TTF_Font* fontFor(const std::string& name, float size) {
    return Engine::current().fonts().font(name, static_cast<int>(std::lround(size)));
}

// Measured as labels draw it, fallback glyphs included.
float textWidth(TTF_Font* f, float size, const std::string& s) {
    if (!f || s.empty()) return 0;
    int px = static_cast<int>(std::lround(size));
    return static_cast<float>(Engine::current().fonts().lineWidth(f, px, s));
}
}  // namespace

std::shared_ptr<EditBox> EditBox::create(Size size, const std::string& background) {
    // The box must be owned by a shared_ptr, since beginEditing calls shared_from_this.
    auto box = std::make_shared<EditBox>();
    box->setContentSize(size);
    if (!background.empty()) box->background_.setTexture(textures().addImage(background));
    return box;
}

EditBox::EditBox() {
    setTouchEnabled(true);
    // The layouts push long text past the box's edges; clipping hides that part.
    setClippingEnabled(true);
    textLabel_ = add(Label::create("", fontName_, fontSize_), 1);
    textLabel_->setTextColor(Color3B::black());
    placeholderLabel_ = add(Label::create("", fontName_, placeholderSize_), 1);
    placeholderLabel_->setTextColor(kPlaceholderGrey);
    // The caret lies above both labels, at order 2 against 1.
    caret_ = add(ColorLayer::create({0, 0, 0, 255}, {kCaretWidth, fontSize_}), 2);
    caret_->setVisible(false);
    listenForOutsideTaps();
}

void EditBox::setContentSize(Size s) {
    // The base stores the size first, because refresh reads it back through contentSize.
    Widget::setContentSize(s);
    refresh();
}

void EditBox::setFont(const std::string& name, float size) {
    fontName_ = name;
    // This size also sets the caret's height and, for want of a font, the line spacing. The
    // placeholder keeps its own font.
    fontSize_ = size;
    textLabel_->setFont(name);
    textLabel_->setFontSize(size);
    refresh();
}

void EditBox::setFontName(const std::string& name) { setFont(name, fontSize_); }
void EditBox::setFontSize(float size) { setFont(fontName_, size); }

void EditBox::setFontColor(Color3B c) {
    textLabel_->setTextColor(c);
    // The cast holds because the constructor makes caret_ a ColorLayer.
    static_cast<ColorLayer*>(caret_)->setFillColor({c.r, c.g, c.b, 255});
}

void EditBox::setPlaceHolder(const std::string& text) {
    placeholderLabel_->setString(text);
    refresh();
}

const std::string& EditBox::placeHolder() const { return placeholderLabel_->string(); }

void EditBox::setPlaceholderFont(const std::string& name, float size) {
    placeholderSize_ = size;
    placeholderLabel_->setFont(name);
    placeholderLabel_->setFontSize(size);
    refresh();
}

void EditBox::setPlaceholderFontColor(Color3B c) { placeholderLabel_->setTextColor(c); }

void EditBox::setPlaceholderFontSize(float size) {
    placeholderSize_ = size;
    placeholderLabel_->setFontSize(size);
    refresh();
}

void EditBox::setMaxLength(int chars) {
    // Any negative number means no limit, while 0 empties the text and refuses all typing.
    maxLength_ = chars < 0 ? kUnlimited : chars;
    if (maxLength_ != kUnlimited && utf8::length(text_) > static_cast<size_t>(maxLength_))
        text_ = utf8::firstChars(text_, static_cast<size_t>(maxLength_));
    refresh();
}

void EditBox::setInputMode(EditBoxInputMode mode) {
    mode_ = mode;
    // Going to single-line input removes the line breaks for good: "a\nb" becomes "ab". Cleaning
    // gives at most one character for each one read, so the maximum still holds.
    text_ = clean(text_);
    refresh();
}

// Well-formed UTF-8 without control characters (multi-line input keeps line breaks); invalid
// bytes come out as U+FFFD.
std::string EditBox::clean(const std::string& utf8) const {
    auto cps = utf8::decode(utf8);
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < cps.size(); ++i) {
        char32_t c = cps[i];
        if (c == U'\r') {
            // The pair's "\n" is handled on the next pass, so "a\r\nb" and "a\rb" both give "a\nb"
            // in multi-line input.
            if (i + 1 < cps.size() && cps[i + 1] == U'\n') continue;  // "\r\n" is one break
            c = U'\n';
        }
        if (isControl(c) && !(c == U'\n' && mode_ == EditBoxInputMode::MultiLine)) continue;
        out += utf8::encode(c);
    }
    return out;
}

void EditBox::setText(const std::string& text) {
    text_.clear();
    std::string t = clean(text);
    // Cut after cleaning, so that dropped characters use up none of the maximum: "a\tbc" with a
    // maximum of 2 gives "ab".
    text_ = maxLength_ == kUnlimited ? t : utf8::firstChars(t, static_cast<size_t>(maxLength_));
    refresh();
}

void EditBox::beginEditing() {
    // A repeated call does nothing, so the delegate hears of one beginning per edit.
    if (editing_ || !isEnabled()) return;
    editing_ = true;
    Engine::current().events().setTextFocus(shared_from_this());
    restartBlink();
    refresh();
    if (delegate_) delegate_->editBoxEditingDidBegin(this);
}

void EditBox::endEditing() {
    if (!editing_) return;
    // If this call leads to focusLost, editing_ is already false on return and the next line does
    // nothing, so the delegate is told of the end once.
    Engine::current().events().clearTextFocus(this);
    if (editing_) focusLost();  // the focus had moved on without telling us
}

void EditBox::focusLost() {
    if (!editing_) return;
    // Cleared before the delegate is called, so an endEditing from there returns at once. An
    // unfinished composition is discarded, not added to the text.
    editing_ = false;
    composition_.clear();
    unschedule("edit_box_blink");
    refresh();
    if (delegate_) delegate_->editBoxEditingDidEnd(this);
}

bool EditBox::onTouchBegan(const Touch&) { return isEnabled(); }

void EditBox::onTouchEnded(const Touch& t) {
    // Focus is taken on release, so a touch dragged off the box does not start editing.
    if (hitTest(t.location)) beginEditing();
}

// Leaving the scene ends editing without calling the delegate, which is going away too.
void EditBox::onExit() {
    bool had = editing_;
    // Must come before clearTextFocus: a focusLost arriving from there then returns without
    // reaching the delegate.
    editing_ = false;
    if (had && Engine::exists()) Engine::current().events().clearTextFocus(this);
    Widget::onExit();
}

// A touch that begins anywhere outside the box ends editing.
void EditBox::listenForOutsideTaps() {
    TouchListener l;
    // It only watches and answers false either way; touches on the box itself are left to
    // onTouchEnded.
    l.onBegan = [this](const Touch& t) {
        if (editing_ && !hitTest(t.location)) endEditing();
        return false;
    };
    Engine::current().events().addTouchListener(this, std::move(l));
}

void EditBox::insertText(const std::string& utf8) { appendTyped(utf8); }

void EditBox::insertReturn() {
    if (!editing_) return;
    // The break goes through appendTyped, so it counts towards the maximum length.
    if (mode_ == EditBoxInputMode::MultiLine) {
        appendTyped("\n");
        return;
    }
    // The delegate hears of the return key while the box is still editing, then of the end. If it
    // ends editing itself, the call below does nothing.
    if (delegate_) delegate_->editBoxReturn(this);
    endEditing();
}

// Adds what fits of the typed text; the rest is refused.
void EditBox::appendTyped(const std::string& utf8) {
    if (!editing_ || !isEnabled()) return;
    composition_.clear();
    std::string t = clean(utf8);
    if (maxLength_ != kUnlimited) {
        size_t have = utf8::length(text_), max = static_cast<size_t>(maxLength_);
        // With a maximum of 5 and 3 characters present, "abcd" is cut to "ab". Testing have >= max
        // first keeps the unsigned subtraction from wrapping.
        t = have >= max ? "" : utf8::firstChars(t, max - have);
    }
    if (t.empty()) {
        // Even when nothing is added, the composition cleared above must leave the screen.
        refresh();
        return;
    }
    text_ += t;
    changedByTyping();
}

void EditBox::deleteBackward() {
    if (!editing_ || !isEnabled() || text_.empty()) return;
    auto cps = utf8::decode(text_);
    // Removes one code point, so a letter followed by a combining mark loses only the mark.
    cps.pop_back();
    text_ = utf8::encode(cps);
    changedByTyping();
}

void EditBox::setComposition(const std::string& utf8) {
    if (!editing_) return;
    // Shown after the text but not part of it: getText leaves it out, the maximum does not apply
    // and the delegate is not told.
    composition_ = clean(utf8);
    refresh();
}

void EditBox::changedByTyping() {
    restartBlink();
    refresh();
    if (delegate_) delegate_->editBoxTextChanged(this, text_);
}

void EditBox::restartBlink() {
    // Lit at once, so that the caret is visible right after each keystroke. The key below must
    // match the one focusLost unschedules.
    caret_->setVisible(editing_);
    schedule([this](float) { caret_->setVisible(editing_ && !caret_->isVisible()); },
             kBlinkInterval, "edit_box_blink");
}

// Shows the text (with any IME composition) or the placeholder, and puts the caret at the end.
void EditBox::refresh() {
    std::string shown = text_ + composition_;
    bool empty = shown.empty();
    placeholderLabel_->setVisible(empty);
    textLabel_->setVisible(!empty);
    Size s = contentSize();
    // Wraps in multi-line input only. The floor of 1 keeps the width positive in a box narrower
    // than its padding.
    placeholderLabel_->setDimensions(mode_ == EditBoxInputMode::MultiLine
                                         ? Size{std::max(1.f, s.width - 2 * kPadding), 0}
                                         : Size{});
    placeholderLabel_->setAnchorPoint({0, mode_ == EditBoxInputMode::MultiLine ? 0.f : 0.5f});
    placeholderLabel_->setPosition(
        kPadding, mode_ == EditBoxInputMode::MultiLine ? s.height - kPadding : s.height / 2);
    caret_->setContentSize({kCaretWidth, fontSize_});
    // Only hides: while editing, visibility belongs to the blink timer, and a refresh must not
    // disturb it.
    if (!editing_) caret_->setVisible(false);
    if (mode_ == EditBoxInputMode::MultiLine)
        layoutMultiLine(shown);
    else
        layoutSingleLine(shown);
}

// One line, vertically centred; a text wider than the box slides left so its end stays in view.
void EditBox::layoutSingleLine(const std::string& shown) {
    Size s = contentSize();
    textLabel_->setDimensions({});
    textLabel_->setString(shown);
    textLabel_->setAnchorPoint({0, 0.5f});
    float room = s.width - 2 * kPadding - kCaretWidth;
    float w = textLabel_->contentSize().width;
    // In a box 200 wide, room is 182. A text 100 wide stays at x = 8; one 250 wide starts at -60
    // and ends at 190, leaving 2 for the caret before the padding.
    float x = kPadding + std::min(0.f, room - w);
    textLabel_->setPosition(x, s.height / 2);
    caret_->setPosition(x + w, s.height / 2 - fontSize_ / 2);
}

// Wrapped lines from the top; a text taller than the box moves up so its last line stays in view.
void EditBox::layoutMultiLine(const std::string& shown) {
    Size s = contentSize();
    float width = std::max(1.f, s.width - 2 * kPadding - kCaretWidth);
    textLabel_->setDimensions({width, 0});
    textLabel_->setAlignment(HAlign::Left, VAlign::Top);
    textLabel_->setString(shown);
    textLabel_->setAnchorPoint({0, 0});
    TTF_Font* f = fontFor(fontName_, fontSize_);
    float skip = f ? static_cast<float>(TTF_FontLineSkip(f)) : fontSize_;
    // At least one line, so an empty text still has a place for the caret.
    int lines = std::max(1, textLabel_->lineCount());
    float textHeight = lines * skip;
    // With height 100, skip 24 and 5 lines, the text is 120 tall against 84 of room, so top is 92
    // + 36 = 128. The last line's middle is then 128 - 96 - 12 = 20, and its lower edge rests on
    // the padding at 8.
    float top = s.height - kPadding + std::max(0.f, textHeight - (s.height - 2 * kPadding));
    textLabel_->setPosition(kPadding, top);
    float lineMid = top - (lines - 1) * skip - skip / 2;
    caret_->setPosition(kPadding + lastLineWidth(shown, lines), lineMid - fontSize_ / 2);
}

// Width of the last laid-out line: the text after the last line break, less the lines it wraps
// into. The wrap point is found by asking a label of the same box how many lines a prefix takes.
float EditBox::lastLineWidth(const std::string& shown, int lines) {
    TTF_Font* f = fontFor(fontName_, fontSize_);
    if (!f || shown.empty()) return 0;
    size_t nl = shown.rfind('\n');
    std::string para = nl == std::string::npos ? shown : shown.substr(nl + 1);
    std::string before = nl == std::string::npos ? "" : shown.substr(0, nl + 1);
    if (!probe_ || probe_->font() != fontName_ || probe_->fontSize() != fontSize_)
        probe_ = Label::create("", fontName_, fontSize_);
    // The same wrapping width as the visible label, or the line counts would not agree.
    probe_->setDimensions(textLabel_->dimensions());
    auto cps = utf8::decode(para);
    auto linesWith = [&](size_t chars) {
        probe_->setString(before +
                          utf8::encode(std::vector<char32_t>(cps.begin(), cps.begin() + chars)));
        return probe_->lineCount();
    };
    // Smallest prefix of the paragraph that already reaches the last line.
    size_t lo = 0, hi = cps.size();
    // Binary search; it works because a longer prefix never takes fewer lines.
    while (lo < hi) {
        size_t mid = (lo + hi) / 2;
        if (linesWith(mid) >= lines)
            hi = mid;
        else
            lo = mid + 1;
    }
    // The character that completes this prefix is the first one on the last line, hence one less.
    size_t start = lo == 0 ? 0 : lo - 1;
    // Latin words move to the next line whole, unless the word alone is wider than the line.
    for (size_t i = start; i > 0 && !utf8::isWide(cps[i - 1]); --i) {
        if (cps[i - 1] != U' ') continue;
        // If "hello world" first wraps at "hello wor", lo is 9 and start is 8. The space before
        // index 6 gives the word "wor", which fits a line, so start moves back to 6 and "world" is
        // measured.
        std::string word = utf8::encode(std::vector<char32_t>(cps.begin() + i, cps.begin() + lo));
        if (textWidth(f, fontSize_, word) <= textLabel_->dimensions().width) start = i;
        break;
    }
    return textWidth(f, fontSize_,
                     utf8::encode(std::vector<char32_t>(cps.begin() + start, cps.end())));
}

void EditBox::draw(Renderer& r, const Affine& world, float opacity) {
    Color3B c = color();
    Color4B tint{c.r, c.g, c.b, static_cast<uint8_t>(255 * opacity)};
    // Draws the background alone; the labels and caret are child nodes.
    background_.draw(r, {0, 0, contentSize().width, contentSize().height}, world, tint);
}

}  // namespace plat
