#pragma once

#include <memory>

#include "browse/BrowseSence.h"

// The choice of content section: a row of three section pictures (stratagem stories,
// filial-piety stories, poems) that opens the chosen section and remembers it.
class GateSence : public BrowseSence {
  public:
    // 1-based section the row is scrolled to.
    static int itemNo;
    // Whether the scene (re)starts its music when created.
    static bool changeBgMusic;

    static std::shared_ptr<plat::Scene> createScene(int itemNo, bool changeBgMusic);
    static std::shared_ptr<GateSence> create();

    void selectedItemEvent(plat::Widget* sender, plat::ListViewEventType type) override;
    void keyback() override;

  protected:
    void applyMusicRule() override;
    void buildElements() override;
    float tickInterval() const override { return 0.2f; }
};
