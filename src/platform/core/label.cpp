#include "platform/core/label.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "platform/engine.h"
#include "platform/render/fonts.h"
#include "platform/render/renderer.h"
#include "platform/text/utf8.h"

namespace plat {

namespace {

// A font at a pixel size, with the platform's glyph fallback, and the widths known in it.
struct Face {
    Fonts& fonts;
    TTF_Font* font;
    int px;
    std::unordered_map<std::string, int>& known;
    int width(const std::string& s) const {
        if (s.empty()) return 0;
        auto [it, added] = known.try_emplace(s, 0);
        if (added) it->second = fonts.lineWidth(font, px, s);
        return it->second;
    }
};

constexpr int kMaxRasterSide = 8192;
constexpr size_t kMaxKnownWidths = 4096;  // per label; more are forgotten all at once

bool isSpace(char32_t c) { return c == ' ' || c == '\t'; }

// Punctuation that must not start a line; it hangs at the end of the line before instead.
bool isClosingMark(const std::string& piece) {
    static const std::u32string marks = U"，。、；：？！）》」』】〕…—,.;:?!)]}%”’";
    auto cps = utf8::decode(piece);
    return cps.size() == 1 && marks.find(cps[0]) != std::u32string::npos;
}

// Punctuation that must not end a line; it goes down with what it opens.
bool isOpeningMark(const std::string& piece) {
    static const std::u32string marks = U"（《「『【〔“‘([{";
    auto cps = utf8::decode(piece);
    return cps.size() == 1 && marks.find(cps[0]) != std::u32string::npos;
}

// Breakable pieces of a paragraph: a wide character, a space, or a run of other characters.
std::vector<std::string> pieces(const std::vector<char32_t>& cps) {
    std::vector<std::string> out;
    std::string word;
    auto flush = [&] {
        if (!word.empty()) out.push_back(std::move(word)), word.clear();
    };
    for (char32_t c : cps) {
        if (utf8::isWide(c) || isSpace(c)) {
            flush();
            out.push_back(utf8::encode(isSpace(c) ? U' ' : c));
        } else {
            word += utf8::encode(c);
        }
    }
    flush();
    return out;
}

// Lines of `text` wrapped into maxWidth pixels (0 = no wrapping).
std::vector<std::string> wrap(const Face& f, const std::string& text, int maxWidth) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (;;) {
        size_t nl = text.find('\n', start);
        std::string para =
            text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        if (!para.empty() && para.back() == '\r') para.pop_back();
        if (maxWidth <= 0) {
            lines.push_back(para);
        } else {
            std::string line;
            auto pushLine = [&] {
                while (!line.empty() && line.back() == ' ') line.pop_back();
                lines.push_back(std::move(line));
                line.clear();
            };
            // A word wider than a whole line is split between its characters.
            auto appendSplit = [&](const std::string& word) {
                for (char32_t c : utf8::decode(word)) {
                    std::string ch = utf8::encode(c);
                    if (!line.empty() && f.width(line + ch) > maxWidth) pushLine();
                    line += ch;
                }
            };
            size_t before = lines.size();
            // Where the current line's last piece that is no closing mark starts: a closing mark
            // that does not fit takes that piece down with it, so that no line starts with one
            // and none reaches past the box.
            size_t carryFrom = 0;
            // Where a run of opening marks at the end of the line starts (npos: none): they go
            // down with the piece they open.
            size_t openFrom = std::string::npos;
            // Spaces that start a paragraph (indents) stay; those at a wrap are dropped.
            bool wrapped = false;
            for (const std::string& p : pieces(utf8::decode(para))) {
                if (wrapped && line.empty() && p == " ") continue;
                const bool closing = isClosingMark(p);
                if (!line.empty() && f.width(line + p) > maxWidth) {
                    if (closing && carryFrom == 0) {  // nothing to carry: the mark hangs
                        line += p;
                        continue;
                    }
                    size_t from =
                        closing ? carryFrom
                                : (openFrom != std::string::npos && openFrom > 0 ? openFrom
                                                                                 : line.size());
                    std::string carried = line.substr(from);
                    line.resize(line.size() - carried.size());
                    pushLine();
                    line = std::move(carried);
                    carryFrom = 0;
                    openFrom = isOpeningMark(line) ? 0 : std::string::npos;
                    wrapped = true;
                    if (p == " ") continue;
                }
                if (!closing) carryFrom = line.size();
                if (!isOpeningMark(p))
                    openFrom = std::string::npos;
                else if (openFrom == std::string::npos)
                    openFrom = line.size();
                if (line.empty() && utf8::length(p) > 1 && f.width(p) > maxWidth)
                    appendSplit(p);
                else
                    line += p;
            }
            if (!line.empty() || lines.size() == before) pushLine();
        }
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return lines;
}

}  // namespace

std::shared_ptr<Label> Label::create(const std::string& text, const std::string& font,
                                     float fontSize, Size dimensions, HAlign h, VAlign v) {
    auto l = std::make_shared<Label>(text, font, fontSize, dimensions, h, v);
    l->layout();
    return l;
}

Label::Label(std::string text, std::string font, float fontSize, Size dimensions, HAlign h,
             VAlign v)
    : text_(utf8::repair(text)),
      font_(std::move(font)),
      fontSize_(fontSize),
      dims_(dimensions),
      h_(h),
      v_(v) {}

void Label::setString(const std::string& text) {
    std::string t = utf8::repair(text);
    if (t == text_) return;
    text_ = std::move(t);
    dirty_ = true;
    layout();
}

void Label::setFont(const std::string& font) {
    font_ = font;
    dirty_ = true;
    layout();
}

void Label::setFontSize(float size) {
    fontSize_ = size;
    dirty_ = true;
    layout();
}

void Label::setDimensions(Size d) {
    const bool sameWidth = d.width == dims_.width;
    dims_ = d;
    dirty_ = true;
    // The lines depend on the width only: a box grown to fit its text is not wrapped again.
    if (sameWidth)
        setContentSize(dims_.width > 0 || dims_.height > 0 ? dims_ : textSize());
    else
        layout();
}

void Label::setAlignment(HAlign h, VAlign v) {
    h_ = h, v_ = v;
    dirty_ = true;
}

int Label::lineCount() {
    if (!measured_) measure();
    return lines_;
}

Size Label::textSize() {
    if (!measured_) measure();
    return textSize_;
}

// The content size is the box when one is set, else the text's. A boxed text is measured only when
// its lines or size are asked for: most are only drawn, which lays them out at the drawn size.
void Label::layout() {
    measured_ = false;
    if (dims_.width > 0 || dims_.height > 0)
        setContentSize(dims_);
    else
        measure();
}

// Measures at the nominal font size.
void Label::measure() {
    if (!Engine::exists()) return;
    measured_ = true;
    Fonts& fonts = Engine::current().fonts();
    int px = static_cast<int>(std::lround(fontSize_));
    TTF_Font* font = fonts.font(font_, px);
    if (!font) {
        lines_ = 0;
        textSize_ = {};
        setContentSize(dims_);
        return;
    }
    Face f{fonts, font, px, widthsIn(font, px)};
    auto lines = wrap(f, text_, static_cast<int>(dims_.width));
    lines_ = text_.empty() ? 0 : static_cast<int>(lines.size());
    int w = 0;
    for (auto& l : lines) w = std::max(w, f.width(l));
    float h = text_.empty() ? 0.f : static_cast<float>(TTF_FontLineSkip(font) * lines.size());
    textSize_ = {static_cast<float>(w), h};
    setContentSize(dims_.width > 0 || dims_.height > 0 ? dims_ : textSize_);
}

std::unordered_map<std::string, int>& Label::widthsIn(TTF_Font* font, int px) {
    size_t known = 0;
    for (const auto& [f, widths] : widths_) known += widths.size();
    if (known > kMaxKnownWidths) widths_.clear();
    return widths_[{font, px}];
}

// Lays the text out at `scale` window pixels per node unit; bands are rendered as they are drawn.
void Label::layoutRaster(float scale) {
    raster_ = Raster{};
    raster_.scale = scale;
    dirty_ = false;
    if (text_.empty()) return;
    int px = std::max(1, static_cast<int>(std::lround(fontSize_ * scale)));
    Fonts& fonts = Engine::current().fonts();
    TTF_Font* font = fonts.font(font_, px);
    if (!font) return;
    Face f{fonts, font, px, widthsIn(font, px)};
    raster_.px = px;
    raster_.lines = wrap(f, text_, static_cast<int>(std::lround(dims_.width * scale)));
    raster_.skip = TTF_FontLineSkip(font);
    int textW = 0;
    for (auto& l : raster_.lines) textW = std::max(textW, f.width(l));
    int textH = raster_.skip * static_cast<int>(raster_.lines.size());
    int boxW = dims_.width > 0 ? static_cast<int>(std::lround(dims_.width * scale)) : textW;
    int boxH = dims_.height > 0 ? static_cast<int>(std::lround(dims_.height * scale)) : textH;
    // A runaway single line is drawn up to a bounded width.
    raster_.width = std::min(std::max(boxW, textW), kMaxRasterSide);
    raster_.height = std::max(boxH, textH);
    raster_.top = v_ == VAlign::Top      ? 0
                  : v_ == VAlign::Center ? (raster_.height - textH) / 2
                                         : raster_.height - textH;
    raster_.bands.resize(static_cast<size_t>((raster_.height + kBandHeight - 1) / kBandHeight));
}

// One band of the raster, white, so that the colour and opacity apply as a tint when drawn.
TexturePtr Label::renderBand(Renderer& r, int band) const {
    const Raster& ra = raster_;
    int y0 = band * kBandHeight, rows = std::min(kBandHeight, ra.height - y0);
    if (ra.width <= 0 || rows <= 0) return nullptr;
    SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormat(0, ra.width, rows, 32, kPixelFormat);
    if (!canvas) return nullptr;
    SDL_FillRect(canvas, nullptr, SDL_MapRGBA(canvas->format, 255, 255, 255, 0));
    Fonts& fonts = Engine::current().fonts();
    TTF_Font* font = fonts.font(font_, ra.px);
    // No glyph is narrower than a quarter of the font size: more characters than that cannot show.
    size_t maxChars = static_cast<size_t>(ra.width / std::max(1, ra.px / 4)) + 1;
    int first = std::max(0, (y0 - ra.top) / ra.skip - 1);
    for (size_t i = static_cast<size_t>(first); font && i < ra.lines.size(); ++i) {
        int y = ra.top + static_cast<int>(i) * ra.skip - y0;
        if (y >= rows) break;
        if (ra.lines[i].empty() || y + ra.skip <= 0) continue;
        const std::string& line = ra.lines[i];
        std::string shown = utf8::length(line) > maxChars ? utf8::firstChars(line, maxChars) : line;
        SDL_Surface* ls = fonts.renderLine(font, ra.px, shown);
        if (!ls) continue;
        int x = h_ == HAlign::Left     ? 0
                : h_ == HAlign::Center ? (ra.width - ls->w) / 2
                                       : ra.width - ls->w;
        SDL_Rect dst{x, y, ls->w, ls->h};
        SDL_SetSurfaceBlendMode(ls, SDL_BLENDMODE_NONE);
        SDL_BlitSurface(ls, nullptr, canvas, &dst);
        SDL_FreeSurface(ls);
    }
    return r.takeTexture(canvas, "");
}

void Label::draw(Renderer& r, const Affine& world, float opacity) {
    float sy = std::hypot(world.c, world.d), sx = std::hypot(world.a, world.b);
    float scale = std::clamp(std::round(std::max(sx, sy) * 8.f) / 8.f, 0.125f, 8.f);
    if (dirty_ || scale != raster_.scale) layoutRaster(scale);
    if (raster_.bands.empty()) return;
    Size cs = contentSize();
    float w = raster_.width / scale, h = raster_.height / scale;
    // The raster is at least the box; centre any overflow the way the alignment would.
    float x = h_ == HAlign::Left ? 0 : h_ == HAlign::Center ? (cs.width - w) / 2 : cs.width - w;
    float y = v_ == VAlign::Top ? cs.height - h : v_ == VAlign::Center ? (cs.height - h) / 2 : 0;
    Color3B c = color();
    Color4B tint{c.r, c.g, c.b, static_cast<uint8_t>(255 * opacity)};
    Rect visible = r.visibleRect();
    for (size_t i = 0; i < raster_.bands.size(); ++i) {
        int y0 = static_cast<int>(i) * kBandHeight,
            rows = std::min(kBandHeight, raster_.height - y0);
        // Bands run down from the raster's top edge; node space runs up.
        Rect dst{x, y + h - (y0 + rows) / scale, w, rows / scale};
        TexturePtr& band = raster_.bands[i];
        if (!world.applyToRect(dst).intersects(visible)) {
            band.reset();
            continue;
        }
        if (!band) band = renderBand(r, static_cast<int>(i));
        if (!band) continue;
        Rect src{0, 0, static_cast<float>(band->width()), static_cast<float>(band->height())};
        r.drawTexture(*band, src, dst, world, tint);
    }
}

}  // namespace plat
