#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

typedef struct _TTF_Font TTF_Font;
struct SDL_Surface;

namespace plat {

// Font names as scenes give them (a system font name such as "Arial", or a font file such as
// "fonts/story.ttf") resolved to font files through an alias table, then to open fonts by pixel
// size. A name that resolves to no readable file falls back to the system font.
class Fonts {
  public:
    Fonts();
    ~Fonts();
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;

    // Reads "name = path" lines; "#" starts a comment. The alias "system" names the fallback.
    void loadAliases(const std::string& aliasFile);
    void setAlias(const std::string& name, const std::string& path);
    void setAssetResolver(std::function<std::string(const std::string&)> resolve);
    // Path of the font file a name stands for ("" when nothing usable exists).
    std::string resolve(const std::string& name) const;
    // Open font at a pixel size, cached; nullptr only when no font exists at all.
    TTF_Font* font(const std::string& name, int pixelSize);

    // Width in pixels and a white rendering of one line of text in `f`, with the characters `f`
    // lacks (symbols, emoji) taken from a fallback font that has them.
    int lineWidth(TTF_Font* f, int pixelSize, const std::string& utf8);
    SDL_Surface* renderLine(TTF_Font* f, int pixelSize, const std::string& utf8);

  private:
    struct Run {
        TTF_Font* font;
        std::string text;
    };
    std::vector<Run> runs(TTF_Font* f, int pixelSize, const std::string& utf8);
    TTF_Font* fallbackFor(char32_t c, int pixelSize);

    std::map<std::string, std::string> aliases_;
    std::function<std::string(const std::string&)> assetPath_;
    std::map<std::pair<std::string, int>, TTF_Font*> open_;
};

}  // namespace plat
