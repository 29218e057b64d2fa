#pragma once

#include <functional>
#include <map>
#include <string>

typedef struct _TTF_Font TTF_Font;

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

  private:
    std::map<std::string, std::string> aliases_;
    std::function<std::string(const std::string&)> assetPath_;
    std::map<std::pair<std::string, int>, TTF_Font*> open_;
};

}  // namespace plat
