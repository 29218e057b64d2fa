#pragma once

#include <memory>

#include "mycentre/ServiceFormSence.h"

// The feedback form: one box for the user's opinion, sent to the web service; back to the My
// centre.
class CommentSence : public ServiceFormSence {
  public:
    static std::shared_ptr<plat::Scene> createScene();
    static std::shared_ptr<CommentSence> create();
    CommentSence();

  protected:
    void buildForm() override;
};
