#pragma once

#include <memory>

#include "mycentre/ServiceFormSence.h"

// The feedback correction: the last feedback in the box, to be edited and sent again; back to the
// correction menu. Submit waits for the first edit.
class AccountUpdateSence : public ServiceFormSence {
  public:
    static std::shared_ptr<plat::Scene> createScene();
    static std::shared_ptr<AccountUpdateSence> create();
    AccountUpdateSence();

  protected:
    void buildForm() override;
};
