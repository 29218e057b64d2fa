#pragma once

#include <memory>
#include <string>

#include "app/BaseSence.h"
#include "app/settings_keys.h"

namespace plat {
class RadioButtonGroup;
class Widget;
enum class TouchEventType;
}  // namespace plat

// What tells the three play-mode scenes apart.
struct PlaySetCollection {
    std::string name;  // prefix of its pictures and text keys: "game631"
    setting::IntKey playType;
    int* id;                   // the item to return to
    void (*returnTo)(int id);  // goes back to the player of the item
};

// The play-mode settings: three radio choices (play once, repeat the item, go on to the next),
// saved by OK; OK, cancel and back return to the player of the same item, which starts afresh.
// Game630PlaySetSence, Game631PlaySetSence and Game632PlaySetSence are this scene with their
// collection's values.
class PlaySetSence : public BaseSence {
  public:
    static constexpr int kOkTag = 1, kCancelTag = 2;

    explicit PlaySetSence(const PlaySetCollection& collection);

    void onButtonClicked(plat::Widget* sender, plat::TouchEventType type);
    void keyback() override;
    plat::RadioButtonGroup* radioGroup() const { return group_; }

  protected:
    void buildElements() override;

  private:
    void addButton(const std::string& suffix, float px, int tag);
    void addChoices(int storedMode);

    const PlaySetCollection& c_;
    plat::RadioButtonGroup* group_ = nullptr;
};
