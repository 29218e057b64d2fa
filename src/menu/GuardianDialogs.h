#pragma once

#include <array>
#include <functional>

#include "menu/MenuDialog.h"

namespace plat {
class Label;
class Sprite;
class Widget;
enum class TouchEventType;
}  // namespace plat

// The age question, the guardian confirmation, the loading overlay and the guardian
// verification code: dialogs of the menu, built hidden on its layer. What their choices lead to
// is the menu's, passed in as functions.

// Asks whether the user is 14 or older (z 5). Its two buttons are widgets and act when a touch
// ends on them.
class Age14Dialog : public MenuDialog {
  public:
    struct Choices {
        std::function<void(bool age14OrOlder)> answered;
    };
    using MenuDialog::MenuDialog;
    void build(plat::Node& menu, plat::Size win, Choices choices);
    void onAge14ButtonClicked(plat::Widget* sender, plat::TouchEventType type);

  private:
    Choices choices_;
};

// Asks a younger user's guardian to confirm that they will read the children's privacy policy
// (z 5): a link to that page (a target of the menu's dispatch), and exit or yes (widgets).
class ParentConfirmDialog : public MenuDialog {
  public:
    struct Choices {
        std::function<void()> yes, exit;
        std::function<void(const char* path)> openPage;
    };
    using MenuDialog::MenuDialog;
    void build(plat::Node& menu, plat::Size win, Choices choices);
    // Yes hides the dialog; exit leaves it on screen while the app ends.
    void onParentButtonClicked(plat::Widget* sender, plat::TouchEventType type);

  private:
    Choices choices_;
};

// A dimmer and a spinner turning through eight frames (z 6), while the guardian switch is asked.
class LoadingOverlay : public MenuDialog {
  public:
    using MenuDialog::MenuDialog;
    void build(plat::Node& menu, plat::Size win);
    void show() override;
    void hide() override;

  private:
    plat::Sprite* spinner_ = nullptr;
};

// The guardian verification code (z 6): six places filled from a keypad, checked against the
// build's guardian code sum when the sixth is filled; clear and cancel.
class ParentVerifyDialog : public MenuDialog {
  public:
    struct Choices {
        // The code was accepted (the right mark then blinks and the dialog closes).
        std::function<void()> accepted;
        // Cancel closed the dialog.
        std::function<void()> cancelled;
    };
    static constexpr int kPlaces = 6;
    static constexpr int kEmpty = -1;

    using MenuDialog::MenuDialog;
    void build(plat::Node& menu, plat::Size win, Choices choices);
    // Shows the dialog with six empty places and no mark.
    void show() override;
    // Hides every element, the marks included, and drops a result still blinking.
    void hide() override;

    void onNumberButtonClicked(int digit);
    void updateCodeBoxes();
    void clearInput();
    void checkVerification();
    const std::array<int, kPlaces>& verifyInput() const { return verifyInput_; }

  private:
    void setupNumberButtons();
    // Shows the mark, blinks it 3 times over 1.5 s, then hides it and runs `then`.
    void blinkMark(plat::Sprite* mark, std::function<void()> then);
    void hideMark(plat::Sprite* mark);

    Choices choices_;
    std::array<int, kPlaces> verifyInput_{kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty};
    std::array<plat::Label*, kPlaces> codeDigits_{};
    plat::Sprite* wrongMark_ = nullptr;
    plat::Sprite* rightMark_ = nullptr;
};
