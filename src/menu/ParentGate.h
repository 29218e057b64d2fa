#pragma once

#include <array>
#include <functional>

#include "platform/core/geometry.h"

namespace plat {
class Button;
class Label;
class Layout;
class Node;
class Widget;
enum class TouchEventType;
}  // namespace plat

// The parent gate: three numbers shown as number words, which the user must tap as digits in the
// same order. A panel of 480 x 800 frame units stretched to the window, added to the menu at z 6
// and hidden until opened; its buttons are widgets that take their own touches.
class ParentGate {
  public:
    // Purposes: 1 opens the play-time settings, 2 enters the content.
    static constexpr int kForSettings = 1, kForStart = 2;
    struct Choices {
        std::function<void(int type)> passed;
    };

    void initParentGateDialog(plat::Node& menu, plat::Size win, Choices choices);
    // Opens the quiz with three new digits and no answer.
    void showParentGateDialog(int type);
    bool isVisible() const;

    // Shows the three question digits as number words ("parentgate_cn_" + digit).
    void askQuestions(int a, int b, int c);
    // from + rand() % (to - from + 1), drawn again while it equals `except`.
    static int getNoRepeatRandonNum(int except, int from, int to);

    void onParentGateButtonClicked(plat::Widget* sender, plat::TouchEventType type);
    void addAnswerAndCheck(int digit);
    void resetAnswerLabel();
    void showResult(bool ok);
    void showResultCallback(plat::Node* node);

    // The digits asked and the digits answered (-1 for an empty answer).
    std::array<int, 3> questionDigits() const;
    std::array<int, 3> answerDigits() const;

    int parentGateType = 0;

  private:
    static constexpr int kCloseTag = 10;
    static constexpr int kNoDigit = -1;

    plat::Label* addNumberLabel(float xPercent, float yPercent);
    void addDigitButtons();
    plat::Button* addButton(const char* file, float xPercent, float yPercent, float k, int tag);

    Choices choices_;
    plat::Layout* panel_ = nullptr;
    plat::Label* title_ = nullptr;
    std::array<plat::Label*, 3> questions_{};
    std::array<plat::Label*, 3> answers_{};
};
