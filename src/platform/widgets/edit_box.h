#pragma once

#include <memory>
#include <string>

#include "platform/core/label.h"
#include "platform/core/widget.h"
#include "platform/input/touch.h"
#include "platform/widgets/nine_slice.h"

namespace plat {

class EditBox;

// Reactions of whoever owns an edit box (usually its scene's layer).
class EditBoxDelegate {
  public:
    virtual ~EditBoxDelegate() = default;
    virtual void editBoxEditingDidBegin(EditBox* /*box*/) {}
    virtual void editBoxEditingDidEnd(EditBox* /*box*/) {}
    // After typed text changed the box's text (not after setText from code).
    virtual void editBoxTextChanged(EditBox* /*box*/, const std::string& /*text*/) {}
    // The return key in single-line input (multi-line input takes it as a line break).
    virtual void editBoxReturn(EditBox* /*box*/) {}
};

enum class EditBoxInputMode { SingleLine, MultiLine };

// A text field on a nine-slice background. Tapping it takes the text focus: typed text, IME
// results and the return key arrive through TextInputTarget, and a tap anywhere outside ends
// editing. All text is kept as well-formed UTF-8 cut to the maximum length in characters (code
// points) at a character boundary: invalid bytes become U+FFFD, control characters are dropped
// (multi-line input keeps line breaks), anything beyond the maximum is refused. The placeholder
// shows while the text is empty; a blinking caret marks the end of the text while editing.
class EditBox : public Widget, public TextInputTarget {
  public:
    static constexpr int kUnlimited = -1;

    static std::shared_ptr<EditBox> create(Size size, const std::string& background);
    EditBox();

    void setContentSize(Size s) override;
    void setFont(const std::string& name, float size);
    void setFontName(const std::string& name);
    void setFontSize(float size);
    float fontSize() const { return fontSize_; }
    void setFontColor(Color3B c);
    void setPlaceHolder(const std::string& text);
    const std::string& placeHolder() const;
    void setPlaceholderFont(const std::string& name, float size);
    void setPlaceholderFontColor(Color3B c);
    void setPlaceholderFontSize(float size);
    float placeholderFontSize() const { return placeholderSize_; }
    // Characters; kUnlimited (the default) for no limit. Cuts the current text when shorter.
    void setMaxLength(int chars);
    int maxLength() const { return maxLength_; }
    void setInputMode(EditBoxInputMode mode);
    EditBoxInputMode inputMode() const { return mode_; }
    void setDelegate(EditBoxDelegate* d) { delegate_ = d; }

    // Cleaned and cut like typed text; reports nothing to the delegate.
    void setText(const std::string& text);
    const std::string& getText() const { return text_; }
    bool isEditing() const { return editing_; }
    // Focus from code, as a tap would give it.
    void beginEditing();
    void endEditing();

    bool onTouchBegan(const Touch& t) override;
    void onTouchEnded(const Touch& t) override;
    void onExit() override;
    void draw(Renderer& r, const Affine& world, float opacity) override;

    void insertText(const std::string& utf8) override;
    void deleteBackward() override;
    void insertReturn() override;
    void setComposition(const std::string& utf8) override;
    void focusLost() override;

  private:
    std::string clean(const std::string& utf8) const;
    void appendTyped(const std::string& utf8);
    void changedByTyping();
    void refresh();
    void layoutSingleLine(const std::string& shown);
    void layoutMultiLine(const std::string& shown);
    float lastLineWidth(const std::string& shown, int lines);
    void restartBlink();
    void listenForOutsideTaps();

    NineSlice background_;
    Label* textLabel_ = nullptr;
    Label* placeholderLabel_ = nullptr;
    // Not shown: asked how many lines prefixes of the text take. Kept so that the widths it has
    // measured serve the next keystroke.
    std::shared_ptr<Label> probe_;
    Node* caret_ = nullptr;
    std::string text_, composition_, fontName_ = "Marker Felt";
    float fontSize_ = 20, placeholderSize_ = 20;
    int maxLength_ = kUnlimited;
    EditBoxInputMode mode_ = EditBoxInputMode::SingleLine;
    EditBoxDelegate* delegate_ = nullptr;
    bool editing_ = false;
};

}  // namespace plat
