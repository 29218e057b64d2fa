/*
 * Keeps a slider's ratio in line with its whole-number percent and loads its pictures by prefix.
 */
#include "app/SliderEx.h"

#include <algorithm>

void SliderEx::setRatio(float ratio) {
    ratio_ = std::clamp(ratio, 0.0f, 1.0f);
    setPercent(static_cast<int>(ratio_ * 100));
}

float SliderEx::getRatio() {
    // The fraction lost in setRatio() stays lost: 0.999 became 99, so a maximum of 100 gives 0.99.
    ratio_ = static_cast<float>(getPercent()) / static_cast<float>(getMaxPercent());
    return ratio_;
}

void SliderEx::loadPictures(const std::string& prefix) {
    loadBarTexture(prefix + "sliderTrack.png");
    const std::string thumb = prefix + "sliderThumb.png";
    loadSlidBallTextures(thumb, thumb);
    loadProgressBarTexture(prefix + "sliderProgress.png");
    setTouchEnabled(true);
}
