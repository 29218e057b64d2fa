#pragma once

#include <memory>

#include "app/BaseSence.h"

namespace plat {
class Widget;
enum class TouchEventType;
}  // namespace plat

// The My centre: seven buttons to the personal-information services (feedback, account deletion,
// information correction, the collected-information list, the SDK-sharing page, the complaint
// page and the withdrawal of consent), and the back arrow to the menu.
class MySence : public BaseSence {
  public:
    static constexpr int kFeedbackTag = 1, kDeleteTag = 2, kCorrectTag = 3, kCollectedTag = 4,
                         kSdkPageTag = 5, kWithdrawTag = 6, kComplaintPageTag = 7;

    static std::shared_ptr<plat::Scene> createScene();
    static std::shared_ptr<MySence> create();

    void onButtonClicked(plat::Widget* sender, plat::TouchEventType type);
    void keyback() override;

  protected:
    void buildElements() override;
    void touchBegan(const plat::Touch& t) override;

  private:
    static void openPage(const std::string& path);

    plat::Sprite* backSprite = nullptr;
};
