// The built assets folder against what the code asks for, and the asset build's handling of
// broken sources.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/mp3_decoder.h"
#include "platform/render/fonts.h"
#include "platform/storage/text_table.h"
#include "platform/text/utf8.h"

namespace plimo::test {
namespace {

namespace fs = std::filesystem;

// Both paths come from macros that the build has to define: the folder of finished products and
// the root of the source tree.
const fs::path kAssets = PLIMO_TEST_ASSETS;
const fs::path kSource = PLIMO_SOURCE_DIR;

// A file that cannot be opened reads as an empty string, so callers check the size or content to
// notice a missing one.
std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The temporary stream closes at the end of the statement, so the data is on disk before a tool
// started afterwards reads the file.
void spit(const fs::path& path, const std::string& data) {
    std::ofstream(path, std::ios::binary) << data;
}

// Empty parts in the middle are kept but a trailing one is not: "a,,b" gives three parts, "a,b,"
// gives two and an empty text gives none.
std::vector<std::string> splitOn(const std::string& text, char sep) {
    std::vector<std::string> parts;
    std::stringstream in(text);
    for (std::string part; std::getline(in, part, sep);) parts.push_back(part);
    return parts;
}

// ---- the code's own references

// Source text with comments blanked out, string and character literals kept.
std::string withoutComments(const std::string& src) {
    std::string out;
    for (size_t i = 0; i < src.size(); ++i) {
        char c = src[i];
        // Literals are copied whole so that a "//" inside a string is not taken for a comment. A
        // backslash skips two characters, which keeps an escaped quote from ending the literal.
        // The scan also stops at a line end, so an unpaired apostrophe affects no more than its
        // own line.
        if (c == '"' || c == '\'') {
            size_t j = i + 1;
            while (j < src.size() && src[j] != c && src[j] != '\n') j += src[j] == '\\' ? 2 : 1;
            out.append(src, i, j - i + 1);
            i = j;
        } else if (src.compare(i, 2, "//") == 0) {
            while (i < src.size() && src[i] != '\n') ++i;
            // The line end swallowed with the comment is put back, which keeps code on
            // neighbouring lines apart.
            out += '\n';
        } else if (src.compare(i, 2, "/*") == 0) {
            size_t end = src.find("*/", i + 2);
            // end is the '*' of the closing mark, so end + 1 is its '/', and the loop's own ++i
            // steps past it. An unclosed comment ends the scan.
            i = end == std::string::npos ? src.size() : end + 1;
        } else {
            out += c;
        }
    }
    return out;
}

// Every first capture of `re` over the app's sources (not the platform layer, not the tests).
std::set<std::string> sourceMatches(const std::regex& re) {
    std::set<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(kSource / "src")) {
        auto ext = entry.path().extension();
        if (ext != ".cpp" && ext != ".h") continue;
        if (entry.path().string().find("/src/platform/") != std::string::npos) continue;
        // The text needs a name of its own because the regex iterators below point into it while
        // they run.
        std::string code = withoutComments(slurp(entry.path()));
        for (std::sregex_iterator it(code.begin(), code.end(), re), end; it != end; ++it)
            found.insert((*it)[1]);
    }
    return found;
}

// Font names given to labels: the system font names and font files.
std::set<std::string> fontNamesInTheCode() {
    return sourceMatches(
        std::regex(R"re("(Arial|Marker Felt|[A-Za-z0-9_][A-Za-z0-9_/]*\.ttf)")re"));
}

// ---- products

struct ManifestPicture {
    std::string name;
    int width = 0, height = 0;
};

// The manifest's pictures with numbered series expanded (name with %d, option series=A-B).
std::vector<ManifestPicture> manifestPictures() {
    std::vector<ManifestPicture> pictures;
    std::stringstream in(slurp(kSource / "assets/pictures/manifest.tsv"));
    for (std::string line; std::getline(in, line);) {
        // Blank lines and lines starting with '#' are not entries.
        if (line.empty() || line[0] == '#') continue;
        auto cols = splitOn(line, '\t');
        if (cols.size() < 3) continue;
        ManifestPicture pic{cols[0]};
        // "20x20" gives width 20 and height 20. A size that does not parse stays 0, which the
        // comparison with the PNG header then reports.
        std::sscanf(cols[1].c_str(), "%dx%d", &pic.width, &pic.height);
        auto hole = pic.name.find("%d");
        if (hole == std::string::npos) {
            pictures.push_back(pic);
            continue;
        }
        // With last at -1, a name with %d but no series= option expands to no pictures.
        int first = 0, last = -1;
        for (const auto& col : cols)
            if (col.rfind("series=", 0) == 0)
                std::sscanf(col.c_str(), "series=%d-%d", &first, &last);
        // The two characters "%d" are replaced in a fresh copy for each number: "odd_%d.png" with
        // series=1-2 gives odd_1.png and odd_2.png, both with the size from the manifest line.
        for (int i = first; i <= last; ++i)
            pictures.push_back(
                {std::string(pic.name).replace(hole, 2, std::to_string(i)), pic.width, pic.height});
    }
    return pictures;
}

// Names are relative to the assets folder, so a file in a subfolder keeps its folder part, as in
// "gushici/p000001.mp3".
std::set<std::string> productNames() {
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(kAssets))
        if (entry.is_regular_file()) names.insert(fs::relative(entry.path(), kAssets).string());
    return names;
}

plat::TextTable textTable() {
    plat::TextTable table;
    table.loadFile((kAssets / "strings.plist").string());
    return table;
}

// ---- running the asset tools

struct ToolRun {
    // Stays -1 when the tool could not be started or did not exit by itself, for instance when a
    // signal ended it. Tests that expect a failure see a nonzero status then too, so they also
    // check the output.
    int status = -1;
    std::string output;
};

ToolRun runTool(const std::string& script, const std::vector<std::string>& args) {
    // Single quotes let paths with spaces through the shell; the arguments must not contain a
    // single quote themselves.
    std::string cmd = std::string("'") + PLIMO_PYTHON + "' '" + (kSource / script).string() + "'";
    for (const auto& a : args) cmd += " '" + a + "'";
    ToolRun run;
    // Error output is merged into the pipe, since the tests look for the builders' messages in
    // `output`.
    FILE* pipe = popen((cmd + " 2>&1").c_str(), "r");
    if (!pipe) return run;
    char buf[4096];
    // The pipe is read to its end before pclose waits for the tool; a tool with much output would
    // otherwise block on a full pipe or be cut off.
    for (size_t n; (n = fread(buf, 1, sizeof buf, pipe)) > 0;) run.output.append(buf, n);
    int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// A scratch folder that lives as long as the object. The process id keeps parallel test processes
// apart, and the counter keeps objects within one process apart.
class TempDir {
  public:
    TempDir() {
        path_ = fs::temp_directory_path() /
                ("plimo-assets-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
        fs::create_directories(path_);
    }
    ~TempDir() { fs::remove_all(path_); }
    const fs::path& path() const { return path_; }

  private:
    static inline int counter_ = 0;
    fs::path path_;
};

// ---- the products the code names

TEST(AssetCheck, EveryManifestPictureIsAPngWithAlphaOfItsNaturalSize) {
    auto pictures = manifestPictures();
    ASSERT_FALSE(pictures.empty());
    for (const auto& pic : pictures) {
        std::string png = slurp(kAssets / pic.name);
        // The signature and the IHDR chunk of a PNG take 8 + 25 = 33 bytes. This has to be an
        // ASSERT because the reads below go to fixed offsets up to 25.
        ASSERT_GE(png.size(), 33u) << pic.name << " is missing";
        ASSERT_EQ(png.substr(1, 3), "PNG") << pic.name;
        // PNG stores integers with the highest byte first. The cast to uint8_t stops a char of
        // 0x80 or more from being sign-extended and spoiling the other bytes.
        auto be32 = [&](size_t at) {
            return int(uint8_t(png[at])) << 24 | int(uint8_t(png[at + 1])) << 16 |
                   int(uint8_t(png[at + 2])) << 8 | int(uint8_t(png[at + 3]));
        };
        EXPECT_EQ(be32(16), pic.width) << pic.name;
        EXPECT_EQ(be32(20), pic.height) << pic.name;
        EXPECT_EQ(png[25], 6) << pic.name << " has no alpha channel";  // colour type RGBA
    }
}

// A literal naming a picture or sound is either a whole product name or, where the code joins a
// module prefix to it ("game631" + "_detail_btn_back.png"), the ending of product names.
TEST(AssetCheck, EveryPictureAndSoundNamedInTheCodeExists) {
    auto products = productNames();
    // The pattern wants the whole literal to be a file name, so one with a slash or a format mark
    // such as "%s" in it is not collected here.
    auto literals = sourceMatches(std::regex(R"re("([A-Za-z0-9_]+\.(?:png|mp3))")re"));
    ASSERT_FALSE(literals.empty());
    for (const auto& name : literals) {
        bool whole = products.count(name) > 0;
        // A product counts when it is longer than the literal and its last characters equal it, as
        // "game631_detail_btn_back.png" does for "_detail_btn_back.png".
        bool ending = std::any_of(products.begin(), products.end(), [&](const std::string& p) {
            return p.size() > name.size() &&
                   p.compare(p.size() - name.size(), name.size(), name) == 0;
        });
        EXPECT_TRUE(whole || ending) << name << " is named in the code but not built";
    }
}

// Pictures the scenes name by pattern ("%s%d%s" from a prefix and a number) are all built.
TEST(AssetCheck, EveryNumberedPictureTheScenesBuildExists) {
    struct Series {
        const char* prefix;
        int first, last;
    };
    // Both ends of a series are included: Series{"title_", 1, 8} checks title_1.png to
    // title_8.png. The table has to be kept in step with the scenes by hand, as these names never
    // appear whole in the sources.
    for (const Series& s :
         {Series{"title_", 1, 8}, Series{"firework", 1, 6}, Series{"gatebg_", 1, 3},
          Series{"bigboom_", 1, 3}, Series{"fog_", 1, 4}, Series{"validate_num", 0, 9},
          Series{"validate_loading", 1, 8}, Series{"parentgate_num", 0, 9}})
        for (int i = s.first; i <= s.last; ++i) {
            std::string name = s.prefix + std::to_string(i) + ".png";
            EXPECT_TRUE(fs::is_regular_file(kAssets / name)) << name;
        }
}

TEST(AssetCheck, EveryFontNamedInTheCodeResolvesToAnInstalledFile) {
    std::map<std::string, std::string> aliases;
    std::stringstream in(slurp(kAssets / "font_aliases.txt"));
    for (std::string line; std::getline(in, line);) {
        auto eq = line.find('=');
        if (line.empty() || line[0] == '#' || eq == std::string::npos) continue;
        // Removes spaces at both ends. For a text of spaces the first erase empties it, and npos +
        // 1 then wraps to 0, which is a valid position in the empty string.
        auto trim = [](std::string s) {
            s.erase(0, s.find_first_not_of(' '));
            return s.erase(s.find_last_not_of(' ') + 1);
        };
        aliases[trim(line.substr(0, eq))] = trim(line.substr(eq + 1));
    }
    auto names = fontNamesInTheCode();
    names.insert("system");
    for (const auto& name : names) {
        // Checked before the lookup below, because operator[] would quietly add an empty alias for
        // an unknown name.
        ASSERT_TRUE(aliases.count(name)) << "font " << name << " has no alias";
        // An alias may end in a colon and a number, which is not part of the file name: "x.ttc:2"
        // is checked as "x.ttc".
        std::string file = std::regex_replace(aliases[name], std::regex(":[0-9]+$"), "");
        EXPECT_TRUE(fs::is_regular_file(file)) << name << " -> " << aliases[name];
        EXPECT_FALSE(fs::exists(kAssets / name)) << "font files are not copied into the assets";
    }
}

// Every text the app can show, as (where, text): the text table and each text of the poem
// database.
std::vector<std::pair<std::string, std::string>> shownTexts() {
    // The text table goes in as one entry with the raw content of its file. If the database cannot
    // be opened, that entry is the only one, and the caller's check for more than 1000 texts
    // fails.
    std::vector<std::pair<std::string, std::string>> texts{
        {"strings.plist", slurp(kAssets / "strings.plist")}};
    sqlite3* db = nullptr;
    if (sqlite3_open_v2((kAssets / "gushici.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
        for (const char* table : {"t_shici", "t_author"}) {
            sqlite3_stmt* st = nullptr;
            std::string sql = std::string("select * from ") + table;
            sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
            // A failed prepare leaves st null and the table is skipped. NULL columns are skipped
            // as well; the others are labelled with table, value of the first column and column
            // name, so a report leads to the row.
            while (st && sqlite3_step(st) == SQLITE_ROW)
                for (int col = 0; col < sqlite3_column_count(st); ++col)
                    if (auto text = sqlite3_column_text(st, col))
                        texts.push_back({std::string(table) + " " +
                                             std::to_string(sqlite3_column_int(st, 0)) + " " +
                                             sqlite3_column_name(st, col),
                                         reinterpret_cast<const char*>(text)});
            sqlite3_finalize(st);
        }
    }
    // Closing is needed after a failed open too, since SQLite may still have given out a handle; a
    // null one is accepted.
    sqlite3_close(db);
    return texts;
}

// The private-use area of the basic plane, and everything from plane 15 upwards.
bool isPrivateUse(char32_t c) { return (c >= 0xE000 && c <= 0xF8FF) || c >= 0xF0000; }

// Asked through the platform's own font chain, the way labels draw: no character shows as a box
// in any font the code names. Private-use characters mean nothing agreed, so none may appear.
TEST(AssetCheck, EveryCharacterOfTheTextsAndPoemsIsDrawnByEveryFont) {
    plat::Fonts fonts;
    fonts.loadAliases((kAssets / "font_aliases.txt").string());
    auto names = fontNamesInTheCode();
    std::map<char32_t, std::string> characters;  // each with the first place it appears
    auto texts = shownTexts();
    ASSERT_GT(texts.size(), 1000u) << "the poem database is missing or empty";
    // Control characters such as line breaks are left out because they have no glyph to draw.
    for (const auto& [where, text] : texts)
        for (char32_t c : plat::utf8::decode(text))
            if (c >= 0x20) characters.emplace(c, where);
    for (const auto& name : names) {
        // Missing characters are gathered per font, so one failure lists them together with the
        // place where each was first seen.
        std::string missing;
        for (const auto& [c, where] : characters)
            if (isPrivateUse(c) || !fonts.draws(name, c))
                missing += " U+" + (std::stringstream() << std::hex << uint32_t(c)).str() + " '" +
                           plat::utf8::encode(c) + "' (" + where + ")";
        EXPECT_TRUE(missing.empty()) << name << " cannot draw:" << missing;
    }
}

// Keys named as literals, and the families of keys the scenes compose from parts.
TEST(AssetCheck, EveryTextKeyTheCodeUsesIsInTheTextTable) {
    auto table = textTable();
    // An empty table would make the lookups below fail one by one; stopping here names the real
    // cause once.
    ASSERT_GT(table.size(), 0u) << "strings.plist is missing or empty";
    // text("key"), texts_->get("key") and helpers such as addCaption("key", ...).
    auto keys =
        sourceMatches(std::regex(R"re((?:\b\w*(?:[Tt]ext|[Cc]aption|[Ll]abel|[Tt]itle)\w*)re"
                                 R"re(|texts\(\)\.get|texts_->get)\("([A-Za-z0-9_]+)")re"));
    // These keys are not found by the pattern above, which sees a key only where it stands as a
    // literal right after the opening parenthesis of a call.
    for (const char* k : {"game631_di", "game631_ji", "game631_jieshi", "game631_yuanwen",
                          "game631_zhushi", "game632_jianjie", "parentgate_title",
                          "parentgate_title_1", "parentgate_title_2", "gong", "game630_shou"})
        keys.insert(k);
    for (int d = 0; d <= 9; ++d) keys.insert("parentgate_cn_" + std::to_string(d));
    // Three modules with three play modes each add nine keys, for example game630_playset_once.
    for (const char* module : {"game630", "game631", "game632"})
        for (const char* choice : {"_playset_once", "_playset_circle_one", "_playset_circle_all"})
            keys.insert(std::string(module) + choice);
    // get gives an empty text for a key without content, so a key present with an empty value
    // fails as well.
    for (const auto& key : keys) EXPECT_FALSE(table.get(key).empty()) << "text key " << key;
}

// Title characters as the title row cuts them: spaces removed, three UTF-8 bytes each.
size_t titleCharacters(std::string title) {
    std::erase(title, ' ');
    // Twelve bytes are four characters. The division holds for titles whose characters take three
    // bytes, as common Chinese characters and full-width punctuation do.
    return title.size() / 3;
}

TEST(AssetCheck, EveryStoryHasAllItsKeysAndOneSyllablePerTitleCharacter) {
    auto table = textTable();
    struct Collection {
        const char* name;
        int count;
        std::vector<const char*> fields;
    };
    for (const Collection& c :
         {Collection{
              "game631", 36, {"title", "py", "jieshi", "yuanwen", "zhushi", "gushi", "story"}},
          Collection{"game632", 24, {"title", "py", "jianjie"}}}) {
        for (int id = 1; id <= c.count; ++id) {
            // The key is the collection, the number and the field, such as game631_1_title.
            std::string key = std::string(c.name) + "_" + std::to_string(id) + "_";
            for (const char* f : c.fields) EXPECT_FALSE(table.get(key + f).empty()) << key + f;
            const std::string& py = table.get(key + "py");
            // The pinyin is split at single spaces, so a doubled space between syllables yields an
            // empty part and counts as one syllable too many.
            EXPECT_EQ(splitOn(py, ' ').size(), titleCharacters(table.get(key + "title")))
                << key << "py '" << py << "' against title '" << table.get(key + "title") << "'";
        }
    }
}

// Counts the bytes that begin a character; continuation bytes have the form 10xxxxxx and are
// passed over. A Chinese character of three bytes followed by "a" gives 2.
size_t utf8Characters(const std::string& text) {
    return std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; });
}

// The stratagem player wraps the explanation and the classical text at 19 characters a line (17
// on the indented first) and has room for three and two lines before the next heading bar; its
// story line shares the player bar's row with the play-mode button and the time label, and ten
// characters pass between them.
TEST(AssetCheck, StratagemTextsFitThePlayerPanels) {
    auto table = textTable();
    struct Limit {
        const char* field;
        size_t most;
    };
    // The limits follow from the line widths: three lines hold 17 + 19 + 19 = 55 characters and
    // two hold 17 + 19 = 36.
    for (int id = 1; id <= 36; ++id)
        for (const Limit& l : {Limit{"jieshi", 55}, Limit{"yuanwen", 36}, Limit{"gushi", 10}}) {
            std::string key = "game631_" + std::to_string(id) + "_" + l.field;
            EXPECT_LE(utf8Characters(table.get(key)), l.most) << key << ": " << table.get(key);
        }
}

TEST(AssetCheck, EveryStoryAndEveryPoemHasItsVoiceTrack) {
    auto expectTrack = [](const std::string& track) {
        fs::path path = kAssets / track;
        // The order matters: file_size throws for a missing file, so it may run only once
        // is_regular_file has said yes.
        EXPECT_TRUE(fs::is_regular_file(path) && fs::file_size(path) > 0) << track;
    };
    for (int id = 1; id <= 36; ++id)
        expectTrack("gushi_36ji/game631_" + std::to_string(id) + ".mp3");
    for (int id = 1; id <= 24; ++id)
        expectTrack("gushi_24xiao/game632_" + std::to_string(id) + ".mp3");

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2((kAssets / "gushici.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr),
              SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "select d_filename from t_shici", -1, &st, nullptr),
              SQLITE_OK);
    int poems = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        ++poems;
        // A NULL file name becomes an empty one, so the poem is reported as lacking "gushici/.mp3"
        // instead of a string being built from a null pointer. The text is copied at once because
        // the next step invalidates it.
        auto name = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        expectTrack("gushici/" + std::string(name ? name : "") + ".mp3");
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    // An empty table would run the loop zero times and pass without having checked a track.
    EXPECT_GT(poems, 0);
}

// ---- voice tracks and their line tables

struct VoiceLine {
    // The start of a row that did not have three columns. As starts have to rise from 0, the -1
    // makes the order test fail on that line.
    double start = -1;
    std::string text, pinyin;
};

struct VoiceTrack {
    std::string name;  // folder/base name, without extension
    std::vector<VoiceLine> lines;
};

// Each of these folders has to exist in the assets, because iterating over a missing directory
// throws.
const std::vector<std::string> kVoiceFolders = {"gushi_36ji", "gushi_24xiao", "gushici"};

// Every line table NAME.tsv of the voice folders: start second, text as read, pinyin, per row.
std::vector<VoiceTrack> voiceTracks() {
    std::vector<VoiceTrack> tracks;
    for (const auto& folder : kVoiceFolders)
        for (const auto& entry : fs::directory_iterator(kAssets / folder)) {
            if (entry.path().extension() != ".tsv") continue;
            VoiceTrack track{folder + "/" + entry.path().stem().string()};
            std::stringstream in(slurp(entry.path()));
            for (std::string row; std::getline(in, row);) {
                auto cols = splitOn(row, '\t');
                VoiceLine line;
                // A row whose pinyin is empty also misses this, since splitOn drops the empty last
                // column and leaves two.
                if (cols.size() == 3) line = {std::atof(cols[0].c_str()), cols[1], cols[2]};
                // A malformed row is added with its defaults, not dropped, so that the tests
                // report it.
                track.lines.push_back(line);
            }
            tracks.push_back(track);
        }
    // Directory iteration has no fixed order; sorting makes the reports come out the same on each
    // run.
    std::sort(tracks.begin(), tracks.end(),
              [](const VoiceTrack& a, const VoiceTrack& b) { return a.name < b.name; });
    return tracks;
}

// The ranges cover the ideograph blocks of the basic plane and of planes 2 and 3. Chinese
// punctuation such as U+3002 lies outside them, so texts can be compared without regard to it.
bool isHan(char32_t c) {
    return (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0x20000 && c <= 0x3134F);
}

// The Han characters of a UTF-8 text, in order, as UTF-8.
std::string hanOf(const std::string& text) {
    std::string han;
    for (size_t i = 0; i < text.size();) {
        auto b = uint8_t(text[i]);
        // The first byte tells the length, and the mask 0x7F >> n keeps its payload bits: 0x1F,
        // 0x0F or 0x07. The bytes E4 B8 80 give n = 3 and 4, then 4 << 6 | 0x38 = 0x138, then
        // 0x138 << 6 = 0x4E00. The text has to be valid UTF-8, as a stray continuation byte would
        // be read as the start of a pair.
        size_t n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        char32_t c = n == 1 ? b : b & (0x7F >> n);
        // The second condition keeps a character cut off at the end of the text from reading past
        // it.
        for (size_t k = 1; k < n && i + k < text.size(); ++k) c = c << 6 | (text[i + k] & 0x3F);
        if (isHan(c)) han.append(text, i, n);
        i += n;
    }
    return han;
}

// Returns what the command wrote to its standard output. The exit status is not passed on, and a
// command that cannot be started gives an empty text, so callers have to judge by the output.
std::string commandOutput(const std::string& cmd) {
    std::string out;
    FILE* pipe = popen(cmd.c_str(), "r");
    if (!pipe) return out;
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, pipe)) > 0;) out.append(buf, n);
    pclose(pipe);
    return out;
}

// espeak-ng's phonemes for a track's pinyin, read by the voice the tracks are made with.
std::string phonemesOf(const VoiceTrack& track, const fs::path& scratch) {
    std::string text;
    // The full stop and line break end a sentence after each line, so syllables of neighbouring
    // lines are not read as one phrase.
    for (const auto& line : track.lines) text += line.pinyin + ".\n";
    // The file is overwritten on each call, so callers running at the same time need separate
    // scratch paths.
    spit(scratch, text);
    // Messages of the shell or of espeak-ng land in the returned text too and so appear in the
    // fault that mandarinFault reports.
    return commandOutput("espeak-ng -q -v cmn-latn-pinyin -x -f '" + scratch.string() + "' 2>&1");
}

// Every Mandarin syllable in espeak-ng's phonemes carries one tone, written as digits (55, 35,
// 214, 51, 21, and 11 to 44 for the neutral tone): one run of digits per syllable.
size_t toneCount(const std::string& phonemes) {
    size_t count = 0;
    // A digit counts only when the character before it is not one: "ma55ma214" has five digits in
    // two runs and gives 2.
    for (size_t i = 0; i < phonemes.size(); ++i)
        if (std::isdigit(uint8_t(phonemes[i])) &&
            (i == 0 || !std::isdigit(uint8_t(phonemes[i - 1]))))
            ++count;
    return count;
}

// What keeps a track from being read as Mandarin, one syllable per Han character; empty if
// nothing. `characters` receives the track's count of Han characters.
std::string mandarinFault(const VoiceTrack& track, const fs::path& scratch, size_t& characters) {
    // Accepts "ma3" or "lü4". The ü is two bytes in UTF-8 and std::regex works on single chars
    // here, so it has to be an alternative in the group; inside the brackets its bytes would match
    // separately. The regex is shared by the worker threads, which only read it.
    static const std::regex syllable("([a-z]|ü)+[1-5]");
    std::string fault;
    characters = 0;
    for (const auto& line : track.lines) {
        size_t han = utf8Characters(hanOf(line.text)), given = 0;
        characters += han;
        for (const auto& clause : splitOn(line.pinyin, ','))
            for (const auto& word : splitOn(clause, ' ')) {
                // A comma followed by a space leaves an empty word: "ni3, hao3" is split into
                // "ni3" and " hao3", and the second one starts with an empty part.
                if (word.empty()) continue;
                ++given;
                if (!std::regex_match(word, syllable)) fault += "'" + word + "' is no pinyin. ";
            }
        // Compared line by line, so that a syllable too many in one line cannot make up for one
        // missing in another.
        if (given != han) fault += std::to_string(given) + " syllables for " + line.text + " ";
    }
    std::string phonemes = phonemesOf(track, scratch);
    if (phonemes.find('(') != std::string::npos) fault += "espeak-ng switches language. ";
    // Needs the finished sum of the loop above, as espeak-ng reads the whole track in one go.
    if (size_t read = toneCount(phonemes); read != characters)
        fault += "espeak-ng reads " + std::to_string(read) + " syllables for " +
                 std::to_string(characters) + " characters. ";
    // The phonemes are cut to 400 bytes to keep the message readable.
    return fault.empty() ? fault : track.name + ": " + fault + "\n" + phonemes.substr(0, 400);
}

TEST(AssetCheck, EveryVoiceTrackHasALineTableOfItsLinesInOrder) {
    // Whatever is not an mp3 counts as a table, so a stray file of another kind also shows up as a
    // difference, unless it shares its base name with a track.
    std::set<std::string> mp3s, tables;
    for (const auto& folder : kVoiceFolders)
        for (const auto& entry : fs::directory_iterator(kAssets / folder)) {
            auto name = folder + "/" + entry.path().stem().string();
            (entry.path().extension() == ".mp3" ? mp3s : tables).insert(name);
        }
    EXPECT_EQ(mp3s, tables) << "every track has its line table and every table its track";
    for (const auto& track : voiceTracks()) {
        ASSERT_FALSE(track.lines.empty()) << track.name;
        auto mp3 = plat::audio::Mp3Decoder::open((kAssets / (track.name + ".mp3")).string());
        ASSERT_TRUE(mp3) << track.name;
        double seconds = double(mp3->scanLength()) / mp3->rate();
        EXPECT_EQ(track.lines[0].start, 0) << track.name;
        // Starting at -1 lets the first line begin at 0 under the strict comparison, while two
        // lines with the same start fail.
        double previous = -1;
        for (const auto& line : track.lines) {
            EXPECT_FALSE(hanOf(line.text).empty()) << track.name << ": " << line.text;
            EXPECT_GT(line.start, previous) << track.name << ": " << line.text;
            EXPECT_LT(line.start, seconds) << track.name << ": " << line.text;
            previous = line.start;
        }
    }
}

// Each Han character of a track's text is one Mandarin syllable of espeak-ng's reading, and
// espeak-ng never switches to another language's rules (it marks a switch as "(en)").
TEST(AssetCheck, EveryVoiceTrackIsReadInMandarinOneSyllablePerCharacter) {
    auto tracks = voiceTracks();
    // The stories make up 36 + 24 = 60 tracks, so more than 60 means that poem tracks are present
    // as well.
    ASSERT_GT(tracks.size(), 60u);
    // Both vectors get their full size before the threads start. Each worker writes only the
    // elements of its own tracks, so no lock is needed.
    std::vector<std::string> faults(tracks.size());
    std::vector<size_t> characters(tracks.size());
    TempDir tmp;
    // hardware_concurrency may return 0 when the number is unknown; at least two workers run in
    // any case.
    unsigned workers = std::max(2u, std::thread::hardware_concurrency());
    std::vector<std::thread> pool;
    for (unsigned w = 0; w < workers; ++w)
        pool.emplace_back([&, w] {
            // One file per worker, because phonemesOf rewrites it for every track while the other
            // workers do the same.
            fs::path scratch = tmp.path() / ("pinyin" + std::to_string(w) + ".txt");
            // Tracks are dealt out in strides: with 4 workers, worker 1 takes tracks 1, 5, 9 and
            // so on, and no index is taken twice.
            for (size_t i = w; i < tracks.size(); i += workers)
                faults[i] = mandarinFault(tracks[i], scratch, characters[i]);
        });
    // The threads hold references to the local variables, so they must have finished before the
    // results are read and the scratch folder is removed.
    for (auto& t : pool) t.join();
    size_t read = 0, all = 0;
    for (size_t i = 0; i < tracks.size(); ++i) {
        all += characters[i];
        // A track with any fault adds nothing here, so the printed share covers faultless tracks
        // only.
        read += faults[i].empty() ? characters[i] : 0;
        EXPECT_TRUE(faults[i].empty()) << faults[i];
    }
    std::printf(
        "voice tracks: %zu tracks, %zu of %zu characters in tracks read wholly in Mandarin\n",
        tracks.size(), read, all);
}

// A poem track reads its title, its author and every character of the poem, in order.
TEST(AssetCheck, EveryPoemTrackReadsTheWholePoem) {
    // Maps a track name to the Han characters of its lines, joined in table order; punctuation and
    // line breaks drop out on both sides of the comparison.
    std::map<std::string, std::string> tracks;
    for (const auto& track : voiceTracks())
        for (const auto& line : track.lines) tracks[track.name] += hanOf(line.text);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2((kAssets / "gushici.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr),
              SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    // The left join keeps poems without an author, and ifnull is needed because joining a NULL
    // with || would make the whole text NULL.
    ASSERT_EQ(sqlite3_prepare_v2(db,
                                 "select s.d_filename, s.d_title || ifnull(a.d_name, '') || "
                                 "s.d_content from t_shici s left join t_author a on "
                                 "s.fk_author_id = a.id",
                                 -1, &st, nullptr),
              SQLITE_OK);
    while (sqlite3_step(st) == SQLITE_ROW) {
        std::string name =
            "gushici/" + std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        std::string text = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
        // A poem without a line table gets an empty entry from operator[], which then differs from
        // its text and is reported.
        EXPECT_EQ(tracks[name], hanOf(text)) << name;
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
}

// The line table's starts are where the voice starts: silence before each line, speech after.
TEST(AssetCheck, LineStartsAreWhereTheVoiceStartsEachLine) {
    // The root mean square of the samples between two times in seconds.
    auto loudness = [](const plat::audio::Pcm& pcm, double from, double to) {
        size_t a = size_t(std::max(0.0, from) * pcm.rate), b = size_t(to * pcm.rate);
        double sum = 0;
        for (size_t i = a; i < b && i < size_t(pcm.frames()); ++i)
            sum += pcm.samples[i] * pcm.samples[i];
        // Divides by the length asked for, so a window that runs past the end of the track counts
        // the missing part as silence. The lower bound of 1 avoids a division by zero.
        return std::sqrt(sum / double(std::max<size_t>(1, b - a)));
    };
    auto tracks = voiceTracks();
    for (const auto& name : {"gushi_36ji/game631_1", "gushi_24xiao/game632_1", "gushici/p000001"}) {
        auto track = std::find_if(tracks.begin(), tracks.end(),
                                  [&](const VoiceTrack& t) { return t.name == name; });
        ASSERT_NE(track, tracks.end()) << name;
        auto pcm = plat::audio::decodeFile((kAssets / (track->name + ".mp3")).string(), 600);
        ASSERT_TRUE(pcm) << name;
        for (const auto& line : track->lines) {
            // A line at second 0 has nothing before it and counts as silent. For a start at 3.0
            // the silence is measured from 2.75 to 2.98 and the voice from 3.03 to 3.3, which
            // leaves a small margin on either side of the start.
            double before =
                line.start > 0 ? loudness(*pcm, line.start - 0.25, line.start - 0.02) : 0;
            EXPECT_LT(before, 0.005) << name << " is not silent before " << line.text;
            EXPECT_GT(loudness(*pcm, line.start + 0.03, line.start + 0.3), 0.02)
                << name << " is silent after the start of " << line.text;
        }
    }
}

// Music loops: it starts and ends at silence so the seam does not click, and it is a short
// melody. The time-up sound must finish within the 4 s before the app ends.
TEST(AssetCheck, MusicLoopsWithoutAClickAndEffectsAreShort) {
    struct Expect {
        const char* name;
        double minSeconds, maxSeconds;
        bool loops;
    };
    for (const Expect& e :
         {Expect{"bgmusic_menu.mp3", 10, 20, true}, Expect{"bgmusic_gate.mp3", 10, 20, true},
          Expect{"ef_btn.mp3", 0.02, 0.5, false}, Expect{"ef_right.mp3", 0.1, 1.5, false},
          Expect{"ef_wrong.mp3", 0.1, 1.5, false}, Expect{"ef_wrong2.mp3", 0.1, 1.5, false},
          Expect{"parentgate_fcm_timeup.mp3", 1, 3.9, false}}) {
        auto pcm = plat::audio::decodeFile((kAssets / e.name).string(), 60);
        ASSERT_TRUE(pcm) << e.name << " does not decode";
        double seconds = double(pcm->frames()) / pcm->rate;
        EXPECT_GE(seconds, e.minSeconds) << e.name;
        EXPECT_LE(seconds, e.maxSeconds) << e.name;
        if (!e.loops) continue;
        float peak = 0;
        for (float s : pcm->samples) peak = std::max(peak, std::fabs(s));
        // A silent file would meet the two limits at the ends below without effort, so the music
        // has to be audible somewhere.
        EXPECT_GT(peak, 0.1f) << e.name << " is nearly silent";
        EXPECT_LT(std::fabs(pcm->samples.front()), 0.02f) << e.name;
        EXPECT_LT(std::fabs(pcm->samples.back()), 0.02f) << e.name;
    }
}

// ---- the asset build's own checks and its handling of broken sources

TEST(AssetBuild, BuildersPassTheirSelfTests) {
    for (const char* script : {"tools/assets/build_strings.py", "tools/assets/build_poems.py",
                               "tools/assets/draw_pictures.py", "tools/assets/make_voices.py"}) {
        auto run = runTool(script, {"--selftest"});
        EXPECT_EQ(run.status, 0) << script << ":\n" << run.output;
    }
}

// Broken copies of the real text sources: the build fails and names the fault.
TEST(AssetBuild, BrokenTextSourcesFailNamingTheKey) {
    struct Case {
        const char* file;
        const char* line;  // start of the source line to change
        const char* replacement;
        const char* expected;  // in the builder's message
    };
    // The first case puts two lines with the same key in place of one; the second leaves an empty
    // line, so the key is gone.
    for (const Case& c :
         {Case{"ui.txt", "loading = ", "loading = 一\nloading = 二", "duplicate key 'loading'"},
          Case{"game631.txt", "gushi = ", "", "key game631_1_gushi"}}) {
        TempDir tmp;
        // A fresh copy for each case keeps one broken file from affecting the next, and the real
        // sources stay untouched.
        fs::copy(kSource / "assets/text", tmp.path() / "text");
        fs::path file = tmp.path() / "text" / c.file;
        std::string text = slurp(file);
        // The leading line break ties the match to the start of a line, so a longer key that ends
        // the same way is not hit.
        size_t at = text.find(std::string("\n") + c.line);
        ASSERT_NE(at, std::string::npos) << c.file << " has no line '" << c.line << "'";
        // at is the line break before the line. With it at 10 and the next one at 25, the 25 - 10
        // - 1 = 14 characters from 11 on are replaced, and the closing line break stays.
        text.replace(at + 1, text.find('\n', at + 1) - at - 1, c.replacement);
        spit(file, text);
        fs::path out = tmp.path() / "strings.plist";
        auto run = runTool("tools/assets/build_strings.py",
                           {"--src", (tmp.path() / "text").string(), "--out", out.string()});
        EXPECT_NE(run.status, 0) << c.expected;
        EXPECT_NE(run.output.find(c.expected), std::string::npos) << run.output;
        EXPECT_FALSE(fs::exists(out)) << "no text table is written from broken sources";
    }
}

TEST(AssetBuild, PictureOfAnUnknownKindFailsNamingItBeforeAnythingIsDrawn) {
    TempDir tmp;
    fs::path manifest = tmp.path() / "manifest.tsv";
    // The good picture comes first on purpose: a tool that drew while still reading the manifest
    // would have written it before meeting the unknown kind. The faulty entry is a series, so the
    // message has to carry the expanded name odd_1.png.
    spit(manifest, "good.png\t20x20\tball\tcolour=red\nodd_%d.png\t20x20\tsparkle\tseries=1-2\n");
    fs::path out = tmp.path() / "out";
    auto run = runTool("tools/assets/draw_pictures.py",
                       {"--manifest", manifest.string(), "--out", out.string()});
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.output.find("'odd_1.png'"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("sparkle"), std::string::npos) << run.output;
    EXPECT_FALSE(fs::exists(out / "good.png"));
}

}  // namespace
}  // namespace plimo::test
