#pragma once

#include <memory>

#include "mycentre/ServiceFormSence.h"

// The complaint correction: the last complaint in the box (and its contact in the hidden contact
// box), to be edited and sent again; back to the correction menu. Submit waits for the first edit.
class AccountUpdateTsjbSence : public ServiceFormSence {
  public:
    static std::shared_ptr<plat::Scene> createScene();
    static std::shared_ptr<AccountUpdateTsjbSence> create();
    AccountUpdateTsjbSence();

  protected:
    void buildForm() override;
};
