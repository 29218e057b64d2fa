#pragma once

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/node.h"
#include "platform/render/texture.h"

typedef struct _TTF_Font TTF_Font;

namespace plat {

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Center, Bottom };

// Text in a font (a system font name or a font file, resolved by Fonts). Without dimensions the
// label takes the natural size of its text (lines split only at "\n"); with dimensions the text
// wraps inside the width — between any two CJK characters, at spaces in Latin text, inside a word
// only when the word alone is wider than the line — and is aligned inside the box. A line always
// holds at least one character, so a box narrower than one character stacks the text vertically.
// Text is rasterised at the label's size on the window, so it stays sharp when scaled.
class Label : public Node {
  public:
    static std::shared_ptr<Label> create(const std::string& text, const std::string& font,
                                         float fontSize, Size dimensions = {},
                                         HAlign h = HAlign::Left, VAlign v = VAlign::Top);
    Label(std::string text, std::string font, float fontSize, Size dimensions, HAlign h, VAlign v);

    void setString(const std::string& text);
    const std::string& string() const { return text_; }
    void setFont(const std::string& font);
    const std::string& font() const { return font_; }
    void setFontSize(float size);
    float fontSize() const { return fontSize_; }
    void setDimensions(Size d);
    Size dimensions() const { return dims_; }
    void setAlignment(HAlign h, VAlign v);
    void setTextColor(Color3B c) { setColor(c); }
    // Number of laid-out lines (for tests and layout).
    int lineCount();
    // The size the laid-out text takes at the nominal font size, whatever the box: a box can be
    // fitted to it.
    Size textSize();

    void draw(Renderer& r, const Affine& world, float opacity) override;

  private:
    // The text laid out at one window scale, drawn in horizontal bands of at most kBandHeight
    // pixels that are rendered when they come into view and dropped when they leave it, so a
    // text of any length costs only what the window shows.
    struct Raster {
        float scale = 0;
        int px = 0, skip = 0, top = 0, width = 0, height = 0;
        std::vector<std::string> lines;
        std::vector<TexturePtr> bands;
    };
    static constexpr int kBandHeight = 1024;

    void layout();
    void measure();
    void layoutRaster(float scale);
    // Widths already measured in a font at a pixel size (one font serves every size): wrapping
    // measures the same pieces of the text again whenever the text grows, the box changes or the
    // label is drawn.
    std::unordered_map<std::string, int>& widthsIn(TTF_Font* font, int px);
    TexturePtr renderBand(Renderer& r, int band) const;

    std::string text_, font_;
    float fontSize_;
    Size dims_;
    HAlign h_;
    VAlign v_;
    bool dirty_ = true;
    bool measured_ = false;  // lines_ and textSize_ hold the text's measure
    int lines_ = 0;
    Size textSize_;
    Raster raster_;
    std::map<std::pair<TTF_Font*, int>, std::unordered_map<std::string, int>> widths_;
};

}  // namespace plat
