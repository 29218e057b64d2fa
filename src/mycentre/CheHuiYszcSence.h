#pragma once

#include <memory>

#include "mycentre/ServiceFormSence.h"

// The withdrawal of privacy consent: sends the account deletion request, records that consent is
// withdrawn and base mode is off (on the device and on the Java side), and ends the app from its
// result dialog. While the dialog is shown the back key does nothing.
class CheHuiYszcSence : public ServiceFormSence {
  public:
    static std::shared_ptr<plat::Scene> createScene();
    static std::shared_ptr<CheHuiYszcSence> create();
    CheHuiYszcSence();

    // Tells the Java side the consent state (see host_activity::callAndroid).
    static void callAndroid(bool agreed);
    // Ends the app 0.2 s later.
    void doDelayExit();
    void doDelayExitCallback(plat::Node* node);

  protected:
    void buildForm() override;
    void afterSend() override;
    void dialogBack() override;
    void keyReleased(int code) override;

  private:
    plat::Sprite* background_ = nullptr;
};
