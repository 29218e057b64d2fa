#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/core/label.h"
#include "platform/core/widget.h"
#include "platform/widgets/nine_slice.h"

namespace plat {

// Phases of a touch as widgets report them to their handlers.
enum class TouchEventType { Began, Moved, Ended, Canceled };
using TouchEventHandler = std::function<void(Widget* sender, TouchEventType type)>;

// A push button with normal, pressed and disabled pictures (any may be empty: a missing one falls
// back to the normal picture) and an optional title. Its content size is the normal picture's
// (or the first picture present, or 0) until setContentSize is called; with nine-slice scaling on,
// pictures stretch to the content size keeping their borders. Touch reporting: Began when a touch
// starts on the enabled button, Moved while it moves, Ended only when it is released on the
// button, Canceled when it is released elsewhere or taken over by a scrolling parent.
class Button : public Widget {
  public:
    static std::shared_ptr<Button> create(const std::string& normal = "",
                                          const std::string& pressed = "",
                                          const std::string& disabled = "");
    // Its pictures are decoded only when the button is first drawn: for buttons of hidden dialogs.
    static std::shared_ptr<Button> createDeferred(const std::string& normal);
    // Starts decoding the pictures of a deferred button, as when its dialog is about to show.
    void decodeAhead() const;
    Button();

    void loadTextures(const std::string& normal, const std::string& pressed = "",
                      const std::string& disabled = "");
    void loadTextureNormal(const std::string& file);
    void loadTexturePressed(const std::string& file);
    void loadTextureDisabled(const std::string& file);

    void setScale9Enabled(bool on);
    bool isScale9Enabled() const { return scale9_; }
    void setCapInsets(Rect caps);
    void setContentSize(Size s) override;

    void setTitleText(const std::string& text);
    std::string titleText() const;
    void setTitleFontName(const std::string& font);
    void setTitleFontSize(float size);
    float titleFontSize() const;
    void setTitleColor(Color3B c);
    Label* titleLabel() const { return title_; }

    void addTouchEventListener(TouchEventHandler handler) { handler_ = std::move(handler); }
    // True while a touch that began on the button is down on it.
    bool isHighlighted() const { return highlighted_; }

    bool onTouchBegan(const Touch& t) override;
    void onTouchMoved(const Touch& t) override;
    void onTouchEnded(const Touch& t) override;
    void onTouchCancelled(const Touch& t) override;
    void draw(Renderer& r, const Affine& world, float opacity) override;

  private:
    enum State { kNormal, kPressed, kDisabled };
    const NineSlice& pictureFor(State s) const;
    void adoptPictureSize();
    void centreTitle();
    void report(TouchEventType type);

    NineSlice pictures_[3];
    bool scale9_ = false, sizeSetByUser_ = false, highlighted_ = false;
    Picture::When when_ = Picture::When::Ahead;  // of the pictures set from files
    Label* title_ = nullptr;
    TouchEventHandler handler_;
};

}  // namespace plat
