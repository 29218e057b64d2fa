#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/core/widget.h"
#include "platform/widgets/nine_slice.h"

namespace plat {

enum class SliderEventType { PercentChanged, SlideBallDown, SlideBallUp, SlideBallCancel };
using SliderEventHandler = std::function<void(Widget* sender, SliderEventType type)>;

// A horizontal bar with a draggable thumb and a progress bar that fills from the left end up to
// the thumb. Its value is an integer percent from 0 to the maximum (100 unless set). Its content
// size is the bar picture's. A touch on the bar or the thumb reports SlideBallDown and moves the
// thumb to the finger (PercentChanged when the value changes), moving reports PercentChanged,
// releasing SlideBallUp and a cancelled touch SlideBallCancel. setPercent from code moves thumb and
// progress without reporting anything.
class Slider : public Widget {
  public:
    static std::shared_ptr<Slider> create();
    Slider();

    void loadBarTexture(const std::string& file);
    void loadProgressBarTexture(const std::string& file);
    void loadSlidBallTextures(const std::string& normal, const std::string& pressed = "",
                              const std::string& disabled = "");
    void setScale9Enabled(bool on) { scale9_ = on; }

    void setMaxPercent(int max);
    int getMaxPercent() const { return max_; }
    // Clamped to 0..max.
    void setPercent(int percent);
    int getPercent() const { return percent_; }
    bool isPressed() const { return pressed_; }

    void addEventListener(SliderEventHandler h) { handler_ = std::move(h); }

    bool hitTest(Vec2 world) const override;
    bool onTouchBegan(const Touch& t) override;
    void onTouchMoved(const Touch& t) override;
    void onTouchEnded(const Touch& t) override;
    void onTouchCancelled(const Touch& t) override;
    void draw(Renderer& r, const Affine& world, float opacity) override;

  private:
    // Thumb centre along the bar, in node space.
    float thumbX() const;
    int percentAt(Vec2 world) const;
    void slideTo(Vec2 world);
    void report(SliderEventType type);
    const NineSlice& thumbPicture() const;

    NineSlice bar_, progress_, thumb_[3];
    bool scale9_ = false, pressed_ = false;
    int max_ = 100, percent_ = 0;
    SliderEventHandler handler_;
};

}  // namespace plat
