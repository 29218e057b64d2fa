/*
 * Turns touch positions into a whole number from 0 to max_ and draws the bar, progress and thumb
 * from it. A press and each move take the same path: world point to node space, then to a rounded
 * value, then to the handler if the value changed. Setting the value from code skips the handler.
 */
#include "platform/widgets/slider.h"

#include <cmath>

#include "platform/engine.h"
#include "platform/render/renderer.h"
#include "platform/render/texture_cache.h"

namespace plat {

namespace {
TexturePtr load(const std::string& file) {
    return file.empty() ? nullptr : textures().addImage(file);
}
}  // namespace

std::shared_ptr<Slider> Slider::create() { return std::make_shared<Slider>(); }

Slider::Slider() { setTouchEnabled(true); }

void Slider::loadBarTexture(const std::string& file) {
    bar_.setTexture(load(file));
    Widget::setContentSize(bar_.naturalSize());
}

void Slider::loadProgressBarTexture(const std::string& file) { progress_.setTexture(load(file)); }

void Slider::loadSlidBallTextures(const std::string& normal, const std::string& pressed,
                                  const std::string& disabled) {
    thumb_[0].setTexture(load(normal));
    thumb_[1].setTexture(load(pressed));
    thumb_[2].setTexture(load(disabled));
}

void Slider::setMaxPercent(int max) {
    // At least 1, because thumbX() divides by it. Lowering the maximum pulls the value down too:
    // 80 with a new maximum of 50 becomes 50.
    max_ = std::max(1, max);
    percent_ = std::min(percent_, max_);
}

void Slider::setPercent(int percent) { percent_ = std::clamp(percent, 0, max_); }

float Slider::thumbX() const { return contentSize().width * percent_ / max_; }

// The bar, widened by half a thumb at each end and as tall as the taller of bar and thumb.
bool Slider::hitTest(Vec2 world) const {
    // A touch outside a clipping ancestor's box misses, even where the slider itself extends.
    for (const Node* p = parent(); p; p = p->parent())
        if (p->isClippingEnabled() && !p->worldBoundingBox().contains(world)) return false;
    Size s = contentSize(), t = thumbPicture().naturalSize();
    float h = std::max(s.height, t.height);
    // With a 200 x 10 bar and a 30 x 40 thumb, h is 40 and the area runs from -15 to 215 across
    // and -15 to 25 up.
    Rect area{-t.width / 2, (s.height - h) / 2, s.width + t.width, h};
    return area.contains(convertToNodeSpace(world));
}

int Slider::percentAt(Vec2 world) const {
    float w = contentSize().width;
    if (w <= 0) return 0;
    float x = convertToNodeSpace(world).x;
    // Rounds to the nearest step: x 47 on a width of 200 with max_ 10 is 2.35, so 2. The clamp
    // covers the thumb's overhang and fingers dragged past the ends.
    return std::clamp(static_cast<int>(std::lround(x / w * max_)), 0, max_);
}

void Slider::slideTo(Vec2 world) {
    int p = percentAt(world);
    if (p == percent_) return;
    percent_ = p;
    report(SliderEventType::PercentChanged);
}

bool Slider::onTouchBegan(const Touch& t) {
    if (!isEnabled()) return false;
    pressed_ = true;
    // Reported before the value moves, so percent_ still holds the old value during this call.
    report(SliderEventType::SlideBallDown);
    slideTo(t.location);
    return true;
}

void Slider::onTouchMoved(const Touch& t) { slideTo(t.location); }

void Slider::onTouchEnded(const Touch&) {
    pressed_ = false;
    report(SliderEventType::SlideBallUp);
}

void Slider::onTouchCancelled(const Touch&) {
    pressed_ = false;
    report(SliderEventType::SlideBallCancel);
}

void Slider::report(SliderEventType type) {
    if (!handler_) return;
    auto keep = shared_from_this();
    handler_(this, type);
}

const NineSlice& Slider::thumbPicture() const {
    int state = !isEnabled() ? 2 : pressed_ ? 1 : 0;
    // A state without its own picture falls back to the normal one; hitTest() measures the same
    // choice.
    return thumb_[state].texture() ? thumb_[state] : thumb_[0];
}

void Slider::draw(Renderer& r, const Affine& world, float opacity) {
    Size s = contentSize();
    Color3B c = color();
    Color4B tint{c.r, c.g, c.b, static_cast<uint8_t>(255 * opacity)};
    bar_.draw(r, {0, 0, s.width, s.height}, world, tint, scale9_);
    float x = thumbX();
    if (const auto& tex = progress_.texture(); tex && x > 0) {
        Size p = progress_.naturalSize();
        Rect dst{0, (s.height - p.height) / 2, x, p.height};
        if (scale9_) {
            progress_.draw(r, dst, world, tint);
        } else {
            // The left part of the picture, as much as the thumb has uncovered.
            float frac = s.width > 0 ? x / s.width : 0;
            // Cropping source and target alike keeps the picture's horizontal scale steady: x 50
            // of 200 draws its left quarter, 50 wide.
            r.drawTexture(*tex, {0, 0, p.width * frac, p.height}, dst, world, tint);
        }
    }
    const NineSlice& thumb = thumbPicture();
    Size t = thumb.naturalSize();
    // Centred on x, so half the thumb hangs over at either end, as hitTest() allows for.
    thumb.draw(r, {x - t.width / 2, (s.height - t.height) / 2, t.width, t.height}, world, tint,
               false);
}

}  // namespace plat
