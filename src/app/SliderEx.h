#pragma once

#include <memory>
#include <string>

#include "platform/widgets/slider.h"

// The progress slider of the players: a slider widget with a collection's pictures (for the prefix
// "game631_": "game631_sliderTrack.png", "game631_sliderThumb.png" for normal and pressed,
// "game631_sliderProgress.png") and a ratio setter that the players' tick calls.
class SliderEx : public plat::Slider {
  public:
    // Clamps the ratio to 0..1, keeps it and shows it as a whole percent (0.999 shows 99). Does
    // not report an event to the slider's handler.
    void setRatio(float ratio);
    // The shown percent over the maximum percent; also kept as the ratio.
    float getRatio();

  protected:
    template <class Member>
    static std::shared_ptr<Member> make(const std::string& prefix) {
        auto slider = std::make_shared<Member>();
        slider->loadPictures(prefix);
        return slider;
    }

  private:
    void loadPictures(const std::string& prefix);
    float ratio_ = 0;
};

// The three members differ only in their pictures.
class Game630SliderEx : public SliderEx {
  public:
    static std::shared_ptr<Game630SliderEx> create() { return make<Game630SliderEx>("game630_"); }
};

class Game631SliderEx : public SliderEx {
  public:
    static std::shared_ptr<Game631SliderEx> create() { return make<Game631SliderEx>("game631_"); }
};

class Game632SliderEx : public SliderEx {
  public:
    static std::shared_ptr<Game632SliderEx> create() { return make<Game632SliderEx>("game632_"); }
};
