#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/widget.h"
#include "platform/widgets/nine_slice.h"

namespace plat {

class RadioButtonGroup;

// A two-state picture: the off picture, and the on picture drawn over it while selected. Its
// content size is the off picture's (or the on picture's when off is missing). A touch that ends on
// it selects it: through its group when it belongs to one, so the others are deselected.
class RadioButton : public Widget {
  public:
    static std::shared_ptr<RadioButton> create(const std::string& off, const std::string& on);
    RadioButton();

    void loadTextures(const std::string& off, const std::string& on);
    bool isSelected() const { return selected_; }
    // Marks this button only; use the group to keep exactly one selected.
    void setSelected(bool on) { selected_ = on; }
    RadioButtonGroup* group() const { return group_; }

    bool onTouchBegan(const Touch& t) override;
    void onTouchEnded(const Touch& t) override;
    void draw(Renderer& r, const Affine& world, float opacity) override;

  private:
    friend class RadioButtonGroup;
    NineSlice off_, on_;
    bool selected_ = false;
    RadioButtonGroup* group_ = nullptr;
};

enum class RadioButtonGroupEventType { SelectChanged };
using RadioGroupEventHandler =
    std::function<void(RadioButton* selected, int index, RadioButtonGroupEventType type)>;

// Keeps exactly one of its buttons selected. The buttons live anywhere in the scene (the group does
// not own or place them); the first one added is selected until another is chosen. A touch that
// selects another button reports SelectChanged; setSelectedButton from code reports nothing.
class RadioButtonGroup : public Widget {
  public:
    static std::shared_ptr<RadioButtonGroup> create();
    ~RadioButtonGroup() override;

    void addRadioButton(RadioButton* button);
    size_t getNumberOfRadioButtons() const { return buttons_.size(); }
    RadioButton* getRadioButtonByIndex(size_t index) const;
    // -1 only while the group is empty.
    int getSelectedButtonIndex() const { return selected_; }
    // Out-of-range indices are ignored.
    void setSelectedButton(int index);
    void setSelectedButton(RadioButton* button);

    void addEventListener(RadioGroupEventHandler h) { handler_ = std::move(h); }

  private:
    friend class RadioButton;
    void chosenByTouch(RadioButton* button);
    int indexOf(const RadioButton* button) const;
    void mark(int index);

    std::vector<std::weak_ptr<Node>> buttons_;
    int selected_ = -1;
    RadioGroupEventHandler handler_;
};

}  // namespace plat
