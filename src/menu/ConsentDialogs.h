#pragma once

#include <functional>

#include "menu/MenuDialog.h"

// The three dialogs of the consent decision. Each is built hidden at z 5 on the menu's layer;
// what its choices lead to is the menu's, passed in as functions. A choice hides its dialog first.

// The first consent dialog: the privacy policy, the user agreement and the children's privacy
// policy, with a link to each page, disagree and agree.
class FirstStartDialog : public MenuDialog {
  public:
    struct Choices {
        std::function<void()> agree, disagree;
        // Opens a page of the static-content host, given its path; the dialog stays open.
        std::function<void(const char* path)> openPage;
    };
    using MenuDialog::MenuDialog;
    void build(plat::Node& menu, plat::Size win, Choices choices);
};

// The second chance after disagreeing: exit, base mode or agree.
class SecondStartDialog : public MenuDialog {
  public:
    struct Choices {
        std::function<void()> agree, baseMode, exit;
    };
    using MenuDialog::MenuDialog;
    void build(plat::Node& menu, plat::Size win, Choices choices);
};

// Shown once per process in base mode: go on in base mode, or read the policies again.
class BaseModeDialog : public MenuDialog {
  public:
    struct Choices {
        std::function<void()> readPolicies;
    };
    using MenuDialog::MenuDialog;
    void build(plat::Node& menu, plat::Size win, Choices choices);
};
