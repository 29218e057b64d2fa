#pragma once

#include <memory>
#include <string>

#include "app/BaseSence.h"

namespace plat {
class ListView;
}  // namespace plat

// The collected-information list: for the user identifier, the package name, the last feedback
// and the last complaint, what it is, why and where it is used, whether it has been collected and
// its value, as the settings hold them when the scene is made. Touching a row only shows its
// pressed picture. Back to the My centre.
class MyCollectInfoSence : public BaseSence {
  public:
    static std::shared_ptr<plat::Scene> createScene();
    static std::shared_ptr<MyCollectInfoSence> create();

    void keyback() override;
    plat::ListView* list() const { return infoList; }

  protected:
    void buildElements() override;
    void touchBegan(const plat::Touch& t) override;

  private:
    struct Row;
    void addHeading();
    void addList();
    void addRow(const Row& row);

    std::string userComment_, userJubaoContent_, userId_;
    plat::Sprite* backSprite = nullptr;
    plat::ListView* infoList = nullptr;
};
