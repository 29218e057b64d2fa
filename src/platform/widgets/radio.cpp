/*
 * Draws two-state buttons and keeps the marks within a group consistent. A touch released on a
 * button goes to its group, which moves the mark and then calls the handler; a button without a
 * group just marks itself. Neither side owns the other: the group holds weak pointers, and the
 * button a raw pointer that the group's destructor clears.
 */
#include "platform/widgets/radio.h"

#include "platform/engine.h"
#include "platform/render/renderer.h"
#include "platform/render/texture_cache.h"

namespace plat {

namespace {
TexturePtr load(const std::string& file) {
    return file.empty() ? nullptr : textures().addImage(file);
}
}  // namespace

std::shared_ptr<RadioButton> RadioButton::create(const std::string& off, const std::string& on) {
    auto b = std::make_shared<RadioButton>();
    b->loadTextures(off, on);
    return b;
}

RadioButton::RadioButton() { setTouchEnabled(true); }

void RadioButton::loadTextures(const std::string& off, const std::string& on) {
    off_.setTexture(load(off));
    on_.setTexture(load(on));
    setContentSize(off_.texture() ? off_.naturalSize() : on_.naturalSize());
}

bool RadioButton::onTouchBegan(const Touch&) { return isEnabled(); }

void RadioButton::onTouchEnded(const Touch& t) {
    if (!hitTest(t.location)) return;
    if (group_) {
        group_->chosenByTouch(this);
        return;
    }
    selected_ = true;
}

void RadioButton::draw(Renderer& r, const Affine& world, float opacity) {
    Color3B c = color();
    // The cast truncates: opacity 0.5 gives 127.5, stored as 127.
    Color4B tint{c.r, c.g, c.b, static_cast<uint8_t>(255 * opacity)};
    Rect box{0, 0, contentSize().width, contentSize().height};
    off_.draw(r, box, world, tint, false);
    if (selected_) on_.draw(r, box, world, tint, false);
}

std::shared_ptr<RadioButtonGroup> RadioButtonGroup::create() {
    return std::make_shared<RadioButtonGroup>();
}

RadioButtonGroup::~RadioButtonGroup() {
    // Buttons can outlive the group, and one that kept its pointer would call a destroyed group on
    // the next touch.
    for (auto& weak : buttons_)
        if (auto b = weak.lock()) static_cast<RadioButton*>(b.get())->group_ = nullptr;
}

void RadioButtonGroup::addRadioButton(RadioButton* button) {
    if (!button || indexOf(button) >= 0) return;
    if (button->group_) return;  // a button belongs to one group
    button->group_ = this;
    buttons_.push_back(button->weak_from_this());
    // The first button becomes index 0. Later additions mark the current index again, which clears
    // a button that arrived already selected.
    mark(selected_ < 0 ? 0 : selected_);
}

RadioButton* RadioButtonGroup::getRadioButtonByIndex(size_t index) const {
    if (index >= buttons_.size()) return nullptr;
    // A destroyed button keeps its slot and yields null here, so the indices after it don't shift.
    return static_cast<RadioButton*>(buttons_[index].lock().get());
}

int RadioButtonGroup::indexOf(const RadioButton* button) const {
    for (size_t i = 0; i < buttons_.size(); ++i)
        if (buttons_[i].lock().get() == button) return static_cast<int>(i);
    return -1;
}

// Selects the button at index and deselects every other one.
void RadioButtonGroup::mark(int index) {
    selected_ = index;
    for (size_t i = 0; i < buttons_.size(); ++i)
        if (auto* b = getRadioButtonByIndex(i)) b->selected_ = static_cast<int>(i) == index;
}

void RadioButtonGroup::setSelectedButton(int index) {
    if (index < 0 || index >= static_cast<int>(buttons_.size())) return;
    mark(index);
}

void RadioButtonGroup::setSelectedButton(RadioButton* button) {
    // A button from outside the group gives -1, which the index overload ignores.
    setSelectedButton(indexOf(button));
}

void RadioButtonGroup::chosenByTouch(RadioButton* button) {
    int index = indexOf(button);
    // Touching the selected button again changes and reports nothing.
    if (index < 0 || index == selected_) return;
    mark(index);
    if (!handler_) return;
    // The handler may drop the last outside reference to the group; this one keeps it alive until
    // the call returns.
    auto keep = shared_from_this();
    handler_(button, index, RadioButtonGroupEventType::SelectChanged);
}

}  // namespace plat
