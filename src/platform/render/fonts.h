#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

typedef struct _TTF_Font TTF_Font;
struct SDL_Surface;

namespace plat {

// Font names as scenes give them (a system font name such as "Arial", or a font file such as
// "fonts/story.ttf") resolved to font faces through an alias table, then to open fonts by pixel
// size. A face is "file" or "file:index" (a face of a font collection). A name that resolves to
// no readable file falls back to the system font. Characters a font lacks are taken from the
// table's fallback faces, asked in order.
//
// Each face is opened once and shared by all sizes: opening a large CJK face costs about a
// millisecond, changing its size a few microseconds. A font returned here is at the size asked
// for until this class is next asked for another size of the same face, so callers use it at once;
// the measuring and rendering calls below set the size they are given.
class Fonts {
  public:
    Fonts();
    ~Fonts();
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;

    // Reads "name = face" lines; "#" starts a comment. The alias "system" names the fallback for
    // unknown names; each "fallback = face" line adds a face to the end of the glyph fallbacks.
    void loadAliases(const std::string& aliasFile);
    void setAssetResolver(std::function<std::string(const std::string&)> resolve);
    // The face a name stands for ("" when nothing usable exists).
    std::string resolve(const std::string& name) const;
    // The open font at a pixel size; nullptr only when no font exists at all.
    TTF_Font* font(const std::string& name, int pixelSize);
    // Whether text in the named font shows `c`, from the font itself or from a fallback.
    bool draws(const std::string& name, char32_t c);

    // Width in pixels and a white rendering of one line of text in `f`, with the characters `f`
    // lacks (rare ideographs, symbols, emoji) taken from the first fallback that has them.
    int lineWidth(TTF_Font* f, int pixelSize, const std::string& utf8);
    SDL_Surface* renderLine(TTF_Font* f, int pixelSize, const std::string& utf8);

  private:
    struct Run {
        TTF_Font* font;
        std::string text;
    };
    std::string find(const std::string& name) const;
    std::vector<Run> runs(TTF_Font* f, int pixelSize, const std::string& utf8);
    TTF_Font* open(const std::string& face, int pixelSize);
    TTF_Font* opened(const std::string& face, int pixelSize);
    void setSize(TTF_Font* f, int pixelSize);
    // A font file mapped into memory once, shared by all its sizes: glyphs are then read without
    // a system call each.
    struct Mapped {
        const void* data = nullptr;
        size_t size = 0;
    };
    const Mapped& mapped(const std::string& file);
    // `f` when it has `c`, else the first fallback that has it; nullptr when none has.
    TTF_Font* fontWith(TTF_Font* f, int pixelSize, char32_t c);

    std::map<std::string, std::string> aliases_;
    std::vector<std::string> fallbacks_;
    std::function<std::string(const std::string&)> assetPath_;
    std::map<std::string, TTF_Font*> open_;  // by face; failed opens too
    std::map<TTF_Font*, int> sizes_;
    std::map<std::string, Mapped> files_;
    mutable std::map<std::string, std::string> resolved_;
};

}  // namespace plat
