#pragma once

#include <memory>

#include "mycentre/ServiceFormSence.h"

// The account deletion: asks the web service to delete the account and empties the texts of the
// forms kept on the device; the user identifier stays.
class DelAccountSence : public ServiceFormSence {
  public:
    static std::shared_ptr<plat::Scene> createScene();
    static std::shared_ptr<DelAccountSence> create();
    DelAccountSence();

  protected:
    void buildForm() override;
};
