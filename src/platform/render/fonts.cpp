#include "platform/render/fonts.h"

#include <SDL_ttf.h>

#include <sys/stat.h>
#include <fstream>

namespace plat {

namespace {

bool readable(const std::string& path) {
    struct stat st {};
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string trim(const std::string& s) {
    auto b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return "";
    auto e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// Used when no alias table names a usable system font.
const char* const kFallbacks[] = {
    "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
    "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
};

}  // namespace

Fonts::Fonts() {
    if (!TTF_WasInit()) TTF_Init();
}

Fonts::~Fonts() {
    for (auto& [k, f] : open_)
        if (f) TTF_CloseFont(f);
}

void Fonts::loadAliases(const std::string& aliasFile) {
    std::ifstream in(aliasFile);
    std::string line;
    while (std::getline(in, line)) {
        auto hash = line.find('#');
        if (hash != std::string::npos) line.resize(hash);
        auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        std::string name = trim(line.substr(0, eq)), path = trim(line.substr(eq + 1));
        if (!name.empty() && !path.empty()) aliases_[name] = path;
    }
}

void Fonts::setAlias(const std::string& name, const std::string& path) { aliases_[name] = path; }

void Fonts::setAssetResolver(std::function<std::string(const std::string&)> resolve) {
    assetPath_ = std::move(resolve);
}

std::string Fonts::resolve(const std::string& name) const {
    if (auto it = aliases_.find(name); it != aliases_.end() && readable(it->second))
        return it->second;
    if (assetPath_) {
        std::string p = assetPath_(name);
        if (readable(p)) return p;
    }
    if (readable(name)) return name;
    if (auto it = aliases_.find("system"); it != aliases_.end() && readable(it->second))
        return it->second;
    for (const char* f : kFallbacks)
        if (readable(f)) return f;
    return "";
}

TTF_Font* Fonts::font(const std::string& name, int pixelSize) {
    pixelSize = std::max(1, pixelSize);
    std::string path = resolve(name);
    if (path.empty()) return nullptr;
    auto key = std::make_pair(path, pixelSize);
    if (auto it = open_.find(key); it != open_.end()) return it->second;
    TTF_Font* f = TTF_OpenFont(path.c_str(), pixelSize);
    open_[key] = f;
    return f;
}

}  // namespace plat
