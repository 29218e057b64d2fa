/*
 * A touchable widget that draws one of three pictures by its state, with an optional title label
 * on top. Loading a picture may resize the button, and each size change centres the title again.
 * Touches update the highlight that draw reads and are passed to the handler as began, moved,
 * ended or cancelled events.
 */
#include "platform/widgets/button.h"

#include "platform/engine.h"
#include "platform/render/renderer.h"
#include "platform/render/texture_cache.h"

namespace plat {

namespace {
// Without a pressed picture a held button is drawn a little darker, so the press shows.
constexpr uint8_t kHeldShade = 200;
}  // namespace

std::shared_ptr<Button> Button::create(const std::string& normal, const std::string& pressed,
                                       const std::string& disabled) {
    // Shared ownership is required: report calls shared_from_this.
    auto b = std::make_shared<Button>();
    b->loadTextures(normal, pressed, disabled);
    return b;
}

std::shared_ptr<Button> Button::createDeferred(const std::string& normal) {
    auto b = std::make_shared<Button>();
    // Must be set before the picture is loaded, since loading passes it on; it also holds for
    // pictures loaded later.
    b->when_ = Picture::When::WhenNeeded;
    b->loadTextureNormal(normal);
    return b;
}

void Button::decodeAhead() const {
    for (const auto& p : pictures_) p.decodeAhead();
}

Button::Button() { setTouchEnabled(true); }

void Button::loadTextures(const std::string& normal, const std::string& pressed,
                          const std::string& disabled) {
    pictures_[kNormal].setPicture(normal, when_);
    pictures_[kPressed].setPicture(pressed, when_);
    pictures_[kDisabled].setPicture(disabled, when_);
    adoptPictureSize();
}

void Button::loadTextureNormal(const std::string& file) {
    pictures_[kNormal].setPicture(file, when_);
    adoptPictureSize();
}

void Button::loadTexturePressed(const std::string& file) {
    pictures_[kPressed].setPicture(file, when_);
    adoptPictureSize();
}

void Button::loadTextureDisabled(const std::string& file) {
    pictures_[kDisabled].setPicture(file, when_);
    adoptPictureSize();
}

void Button::setScale9Enabled(bool on) { scale9_ = on; }

void Button::setCapInsets(Rect caps) {
    for (auto& p : pictures_) p.setCapInsets(caps);
}

void Button::setContentSize(Size s) {
    // From here on, loading pictures no longer changes the size.
    sizeSetByUser_ = true;
    Widget::setContentSize(s);
    centreTitle();
}

// The button takes the size of its first picture until a size is set explicitly.
void Button::adoptPictureSize() {
    if (sizeSetByUser_) return;
    Size s;
    // The first picture with a nonzero width or height decides; with none, the size is that of the
    // last one looked at.
    for (auto& p : pictures_) {
        s = p.naturalSize();
        if (s.width > 0 || s.height > 0) break;
    }
    // Calls the base version on purpose: the override would mark the size as set by the user and
    // stop later pictures from being adopted.
    Widget::setContentSize(s);
    centreTitle();
}

void Button::setTitleText(const std::string& text) {
    if (!title_) {
        // The label is made on first use, so a button without a title carries none.
        title_ = add(Label::create(text, "Arial", 14, {}, HAlign::Center, VAlign::Center), 1);
        centreTitle();
        return;
    }
    title_->setString(text);
}

std::string Button::titleText() const { return title_ ? title_->string() : ""; }

void Button::setTitleFontName(const std::string& font) {
    // An empty title creates the label, so that the font has somewhere to be kept until the text
    // is set; size and colour do the same.
    if (!title_) setTitleText("");
    title_->setFont(font);
}

void Button::setTitleFontSize(float size) {
    if (!title_) setTitleText("");
    title_->setFontSize(size);
}

// Without a label this is the size setTitleText would create it with.
float Button::titleFontSize() const { return title_ ? title_->fontSize() : 14; }

void Button::setTitleColor(Color3B c) {
    if (!title_) setTitleText("");
    title_->setTextColor(c);
}

void Button::centreTitle() {
    if (!title_) return;
    title_->setAnchorPoint({0.5f, 0.5f});
    // The position is a fixed point worked out from the current size, hence the calls after every
    // resize.
    title_->setPosition(contentSize().width / 2, contentSize().height / 2);
}

const NineSlice& Button::pictureFor(State s) const {
    // A state without a texture of its own falls back to the normal picture.
    return pictures_[s].texture() ? pictures_[s] : pictures_[kNormal];
}

bool Button::onTouchBegan(const Touch&) {
    // A disabled button refuses the touch and reports nothing.
    if (!isEnabled()) return false;
    highlighted_ = true;
    report(TouchEventType::Began);
    return true;
}

void Button::onTouchMoved(const Touch& t) {
    // Sliding off the button lifts the highlight and sliding back restores it, while moves are
    // reported in both cases.
    highlighted_ = hitTest(t.location);
    report(TouchEventType::Moved);
}

void Button::onTouchEnded(const Touch& t) {
    highlighted_ = false;
    // Only a release over the button counts as ended; one outside is reported as cancelled.
    report(hitTest(t.location) ? TouchEventType::Ended : TouchEventType::Canceled);
}

void Button::onTouchCancelled(const Touch&) {
    highlighted_ = false;
    report(TouchEventType::Canceled);
}

void Button::report(TouchEventType type) {
    if (!handler_) return;
    auto keep = shared_from_this();  // the handler may remove the button from its parent
    handler_(this, type);
}

void Button::draw(Renderer& r, const Affine& world, float opacity) {
    // Disabled wins over highlighted, so a button disabled while held shows its disabled look.
    State s = !isEnabled() ? kDisabled : highlighted_ ? kPressed : kNormal;
    const NineSlice& pic = pictureFor(s);
    Color3B c = color();
    bool shade = s == kPressed && !pictures_[kPressed].texture();
    // Darkens colour only, leaving alpha alone: 255 becomes 200 and 128 becomes 100.
    auto dim = [&](uint8_t v) { return shade ? static_cast<uint8_t>(v * kHeldShade / 255) : v; };
    // Opacity must lie within 0 to 1 to fit the byte; 0.5 gives 127.
    Color4B tint{dim(c.r), dim(c.g), dim(c.b), static_cast<uint8_t>(255 * opacity)};
    pic.draw(r, {0, 0, contentSize().width, contentSize().height}, world, tint, scale9_);
}

}  // namespace plat
