#pragma once

#include <memory>

#include "mycentre/ServiceFormSence.h"

// The report form: a complaint about the app's content or its handling of personal information,
// opened from the menu and back to it. Its identifier label and its contact box are hidden; the
// contact box's (empty) text is still sent.
class JubaoSence : public ServiceFormSence {
  public:
    static std::shared_ptr<plat::Scene> createScene();
    static std::shared_ptr<JubaoSence> create();
    JubaoSence();

  protected:
    void buildForm() override;
};
