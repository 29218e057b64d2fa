#pragma once

#include <memory>
#include <string>

#include "app/BaseSence.h"

namespace plat {
class Widget;
enum class TouchEventType;
}  // namespace plat

// The correction menu: corrections of the last feedback and of the last complaint; back to the
// My centre.
class XinXiGengZhengSence : public BaseSence {
  public:
    static constexpr int kFeedbackTag = 1, kComplaintTag = 2;

    static std::shared_ptr<plat::Scene> createScene();
    static std::shared_ptr<XinXiGengZhengSence> create();

    void onButtonClicked(plat::Widget* sender, plat::TouchEventType type);
    void keyback() override;

  protected:
    void buildElements() override;
    void touchBegan(const plat::Touch& t) override;

  private:
    plat::Sprite* backSprite = nullptr;
};
