#pragma once

#include <memory>
#include <string>

#include "app/BaseSence.h"

namespace plat {
class Label;
class RadioButtonGroup;
class Slider;
class Widget;
enum class SliderEventType;
enum class TouchEventType;
}  // namespace plat

// The play-time settings, reached through the parent gate: a slider for the play time (0 to 170,
// shown as 10 to 180 minutes) and two radio buttons for whether each start of the content needs
// the parent gate. Save stores both; save, cancel and back return to the menu. A saved play time
// applies from the next start of the app: a running timer keeps its length.
class FangChenMiSetSence : public BaseSence {
  public:
    static constexpr int kCancelTag = 1, kSaveTag = 2;
    static constexpr int kMaxSlider = 170;

    static std::shared_ptr<plat::Scene> createScene();
    static std::shared_ptr<FangChenMiSetSence> create();

    void sliderEvent(plat::Widget* sender, plat::SliderEventType type);
    void updateTimeSelectedLabel();
    void onButtonClicked(plat::Widget* sender, plat::TouchEventType type);
    // As cancel: nothing is saved.
    void keyback() override;

    plat::Slider* slider() const { return slider_; }
    plat::RadioButtonGroup* radioGroup() const { return group_; }

  protected:
    void buildElements() override;

  private:
    void addSlider();
    void addRadioButtons();
    void addButton(const std::string& file, float px, int tag);
    plat::Label* addLabel(const std::string& text, float fontSize, float px, float py,
                          plat::Vec2 anchor);

    std::string minuteUnit_;
    plat::Slider* slider_ = nullptr;
    plat::Label* timeLabel_ = nullptr;
    plat::RadioButtonGroup* group_ = nullptr;
};
