/*
 * Turns a font name into a face, a face into one open SDL_ttf font, and a line of text into a
 * width or a surface. A name goes through resolve and find; its face then goes through open and
 * opened, which read the file from a mapping shared by all faces in it. Text is split into runs by
 * the font that has each character, and measuring and rendering use the same split so that they
 * agree on fonts. A face has one font whose size changes, so the size is set just before use.
 */
#include "platform/render/fonts.h"

#include <SDL_ttf.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <fstream>

#include "platform/text/utf8.h"

namespace plat {

namespace {

struct Face {
    std::string file;
    int index = 0;
};

// "file" or "file:index"; a colon not followed by a number belongs to the file name.
Face parseFace(const std::string& face) {
    // The last colon decides, and the number after it must reach the end: "a:b.ttc:2" gives file
    // "a:b.ttc" and index 2, while "a.ttc:2x" stays whole. So does an index too large for an int.
    auto colon = face.rfind(':');
    if (colon == std::string::npos || colon + 1 == face.size()) return {face};
    int index = 0;
    const char* end = face.data() + face.size();
    auto [at, error] = std::from_chars(face.data() + colon + 1, end, index);
    if (error != std::errc() || at != end || index < 0) return {face};
    return {face.substr(0, colon), index};
}

// Looks only for a regular file, following links. Nothing is opened here, so a face can pass and
// still give a null font later.
bool readable(const std::string& face) {
    std::string path = parseFace(face).file;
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
const char* const kSystemFonts[] = {
    "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc:2",
    "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
};

}  // namespace

Fonts::Fonts() {
    if (!TTF_WasInit()) TTF_Init();
}

Fonts::~Fonts() {
    // Fonts close before the files are unmapped, because an open font still points into the mapped
    // bytes.
    for (auto& [face, f] : open_)
        if (f) TTF_CloseFont(f);
    for (auto& [file, m] : files_)
        if (m.data) munmap(const_cast<void*>(m.data), m.size);
}

void Fonts::loadAliases(const std::string& aliasFile) {
    std::ifstream in(aliasFile);
    std::string line;
    while (std::getline(in, line)) {
        auto hash = line.find('#');
        if (hash != std::string::npos) line.resize(hash);
        auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        std::string name = trim(line.substr(0, eq)), face = trim(line.substr(eq + 1));
        if (name.empty() || face.empty()) continue;
        // Fallbacks add up in file order, also over several calls, while a repeated alias replaces
        // the earlier one.
        if (name == "fallback")
            fallbacks_.push_back(face);
        else
            aliases_[name] = face;
    }
    // Names already resolved may have another answer under the new table.
    resolved_.clear();
}

void Fonts::setAssetResolver(std::function<std::string(const std::string&)> resolve) {
    assetPath_ = std::move(resolve);
    resolved_.clear();
}

// Names resolve once: the font files of a run do not come and go.
std::string Fonts::resolve(const std::string& name) const {
    if (auto it = resolved_.find(name); it != resolved_.end()) return it->second;
    return resolved_[name] = find(name);
}

// The order is alias, asset, the name itself as a path, the "system" alias, then the built-in
// list. Each candidate is checked, so an alias to an absent file falls through to the next step
// instead of ending the search.
std::string Fonts::find(const std::string& name) const {
    if (auto it = aliases_.find(name); it != aliases_.end() && readable(it->second))
        return it->second;
    if (assetPath_) {
        std::string p = assetPath_(name);
        if (readable(p)) return p;
    }
    if (readable(name)) return name;
    if (auto it = aliases_.find("system"); it != aliases_.end() && readable(it->second))
        return it->second;
    for (const char* f : kSystemFonts)
        if (readable(f)) return f;
    return "";
}

TTF_Font* Fonts::font(const std::string& name, int pixelSize) {
    std::string face = resolve(name);
    return face.empty() ? nullptr : open(face, pixelSize);
}

TTF_Font* Fonts::open(const std::string& face, int pixelSize) {
    TTF_Font* f = opened(face, pixelSize);
    if (f) setSize(f, pixelSize);
    return f;
}

// The face's one font, opened at `pixelSize` when it is new, else at the size it has. Failed opens
// are cached too, so that a missing fallback is tried once.
TTF_Font* Fonts::opened(const std::string& face, int pixelSize) {
    if (auto it = open_.find(face); it != open_.end()) return it->second;
    pixelSize = std::max(1, pixelSize);
    Face at = parseFace(face);
    const Mapped& m = mapped(at.file);
    SDL_RWops* rw = m.data ? SDL_RWFromConstMem(m.data, static_cast<int>(m.size)) : nullptr;
    // The 1 makes SDL_ttf close the stream, with the font or when opening fails. The mapped bytes
    // stay with files_.
    TTF_Font* f = rw ? TTF_OpenFontIndexRW(rw, 1, pixelSize, at.index) : nullptr;
    open_[face] = f;
    if (f) sizes_[f] = pixelSize;
    return f;
}

void Fonts::setSize(TTF_Font* f, int pixelSize) {
    pixelSize = std::max(1, pixelSize);
    auto it = sizes_.find(f);
    if (it == sizes_.end() || it->second == pixelSize) return;
    // The new size is recorded only on success, so a failed change is tried again at the next
    // call.
    if (TTF_SetFontSize(f, pixelSize) == 0) it->second = pixelSize;
}

const Fonts::Mapped& Fonts::mapped(const std::string& file) {
    if (auto it = files_.find(file); it != files_.end()) return it->second;
    Mapped m;
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    // An empty file cannot be mapped, and the upper limit keeps the size within the int that
    // SDL_RWFromConstMem takes.
    if (fd >= 0 && fstat(fd, &st) == 0 && st.st_size > 0 && st.st_size <= INT32_MAX) {
        void* p = mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        if (p != MAP_FAILED) m = {p, static_cast<size_t>(st.st_size)};
    }
    // The mapping outlives its descriptor. A failure is stored as an empty Mapped, so the file is
    // not tried again.
    if (fd >= 0) ::close(fd);
    return files_[file] = m;
}

// Whether a glyph exists does not depend on the size: the faces keep theirs.
bool Fonts::draws(const std::string& name, char32_t c) {
    const int px = 16;  // for a face opened here
    std::string face = resolve(name);
    TTF_Font* f = face.empty() ? nullptr : opened(face, px);
    if (!f) return false;
    if (TTF_GlyphIsProvided32(f, c)) return true;
    for (const std::string& fallback : fallbacks_)
        if (TTF_Font* other = opened(fallback, px); other && TTF_GlyphIsProvided32(other, c))
            return true;
    return false;
}

TTF_Font* Fonts::fontWith(TTF_Font* f, int pixelSize, char32_t c) {
    if (TTF_GlyphIsProvided32(f, c)) return f;
    // Each fallback is brought to the size before it is asked, so the one returned is ready to
    // draw.
    for (const std::string& face : fallbacks_)
        if (TTF_Font* other = open(face, pixelSize); other && TTF_GlyphIsProvided32(other, c))
            return other;
    return nullptr;
}

// Neighbouring characters of one font share a run: "aXb" with X found only in a fallback gives
// three runs. Control characters, and characters that no font has, stay with `f`.
std::vector<Fonts::Run> Fonts::runs(TTF_Font* f, int pixelSize, const std::string& utf8) {
    std::vector<Run> out;
    for (char32_t c : utf8::decode(utf8)) {
        TTF_Font* use = f;
        if (c >= 0x20)
            if (TTF_Font* with = fontWith(f, pixelSize, c)) use = with;
        if (out.empty() || out.back().font != use) out.push_back({use, ""});
        out.back().text += utf8::encode(c);
    }
    return out;
}

int Fonts::lineWidth(TTF_Font* f, int pixelSize, const std::string& utf8) {
    setSize(f, pixelSize);
    int total = 0;
    for (const Run& r : runs(f, pixelSize, utf8)) {
        int w = 0, h = 0;
        if (TTF_SizeUTF8(r.font, r.text.c_str(), &w, &h) == 0) total += w;
    }
    return total;
}

// The caller owns the surface. Empty text has no runs, so the width stays 0 and the result is
// nullptr.
SDL_Surface* Fonts::renderLine(TTF_Font* f, int pixelSize, const std::string& utf8) {
    const SDL_Color white{255, 255, 255, 255};
    setSize(f, pixelSize);
    auto parts = runs(f, pixelSize, utf8);
    if (parts.size() == 1 && parts[0].font == f)
        return TTF_RenderUTF8_Blended(f, utf8.c_str(), white);
    // Several fonts: each run rendered on its own, side by side on the first font's baseline (a
    // fallback's empty room above its glyphs may be cut off).
    std::vector<SDL_Surface*> pieces;
    int width = 0, height = TTF_FontHeight(f), ascent = TTF_FontAscent(f);
    for (const Run& r : parts) {
        SDL_Surface* s = TTF_RenderUTF8_Blended(r.font, r.text.c_str(), white);
        // Failed pieces are kept as null so that pieces[i] still belongs to parts[i].
        pieces.push_back(s);
        if (!s) continue;
        width += s->w;
        // With an ascent of 20, a fallback of ascent 16 and height 22 starts at row 4 and needs 26
        // rows.
        height = std::max(height, ascent - TTF_FontAscent(r.font) + s->h);
    }
    SDL_Surface* line =
        width > 0 ? SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888)
                  : nullptr;
    // Transparent white rather than black: the colour is then the same everywhere and only alpha
    // varies.
    if (line) SDL_FillRect(line, nullptr, SDL_MapRGBA(line->format, 255, 255, 255, 0));
    int x = 0;
    for (size_t i = 0; i < pieces.size(); ++i) {
        SDL_Surface* s = pieces[i];
        if (!s) continue;
        if (line) {
            SDL_Rect dst{x, ascent - TTF_FontAscent(parts[i].font), s->w, s->h};
            SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
            SDL_BlitSurface(s, nullptr, line, &dst);
        }
        x += s->w;
        // Pieces are freed here even when no line surface could be made.
        SDL_FreeSurface(s);
    }
    return line;
}

}  // namespace plat
