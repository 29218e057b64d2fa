// The built assets folder against what the code asks for, and the asset build's handling of
// broken sources.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/audio/mp3_decoder.h"
#include "platform/render/fonts.h"
#include "platform/storage/text_table.h"
#include "platform/text/utf8.h"

namespace plimo::test {
namespace {

namespace fs = std::filesystem;

const fs::path kAssets = PLIMO_TEST_ASSETS;
const fs::path kSource = PLIMO_SOURCE_DIR;

std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void spit(const fs::path& path, const std::string& data) {
    std::ofstream(path, std::ios::binary) << data;
}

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
        if (c == '"' || c == '\'') {
            size_t j = i + 1;
            while (j < src.size() && src[j] != c && src[j] != '\n') j += src[j] == '\\' ? 2 : 1;
            out.append(src, i, j - i + 1);
            i = j;
        } else if (src.compare(i, 2, "//") == 0) {
            while (i < src.size() && src[i] != '\n') ++i;
            out += '\n';
        } else if (src.compare(i, 2, "/*") == 0) {
            size_t end = src.find("*/", i + 2);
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
        if (line.empty() || line[0] == '#') continue;
        auto cols = splitOn(line, '\t');
        if (cols.size() < 3) continue;
        ManifestPicture pic{cols[0]};
        std::sscanf(cols[1].c_str(), "%dx%d", &pic.width, &pic.height);
        auto hole = pic.name.find("%d");
        if (hole == std::string::npos) {
            pictures.push_back(pic);
            continue;
        }
        int first = 0, last = -1;
        for (const auto& col : cols)
            if (col.rfind("series=", 0) == 0)
                std::sscanf(col.c_str(), "series=%d-%d", &first, &last);
        for (int i = first; i <= last; ++i)
            pictures.push_back(
                {std::string(pic.name).replace(hole, 2, std::to_string(i)), pic.width, pic.height});
    }
    return pictures;
}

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
    int status = -1;
    std::string output;
};

ToolRun runTool(const std::string& script, const std::vector<std::string>& args) {
    std::string cmd = std::string("'") + PLIMO_PYTHON + "' '" + (kSource / script).string() + "'";
    for (const auto& a : args) cmd += " '" + a + "'";
    ToolRun run;
    FILE* pipe = popen((cmd + " 2>&1").c_str(), "r");
    if (!pipe) return run;
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, pipe)) > 0;) run.output.append(buf, n);
    int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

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
        ASSERT_GE(png.size(), 33u) << pic.name << " is missing";
        ASSERT_EQ(png.substr(1, 3), "PNG") << pic.name;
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
    auto literals = sourceMatches(std::regex(R"re("([A-Za-z0-9_]+\.(?:png|mp3))")re"));
    ASSERT_FALSE(literals.empty());
    for (const auto& name : literals) {
        bool whole = products.count(name) > 0;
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
        auto trim = [](std::string s) {
            s.erase(0, s.find_first_not_of(' '));
            return s.erase(s.find_last_not_of(' ') + 1);
        };
        aliases[trim(line.substr(0, eq))] = trim(line.substr(eq + 1));
    }
    auto names = fontNamesInTheCode();
    names.insert("system");
    for (const auto& name : names) {
        ASSERT_TRUE(aliases.count(name)) << "font " << name << " has no alias";
        std::string file = std::regex_replace(aliases[name], std::regex(":[0-9]+$"), "");
        EXPECT_TRUE(fs::is_regular_file(file)) << name << " -> " << aliases[name];
        EXPECT_FALSE(fs::exists(kAssets / name)) << "font files are not copied into the assets";
    }
}

// Every text the app can show, as (where, text): the text table and each text of the poem
// database.
std::vector<std::pair<std::string, std::string>> shownTexts() {
    std::vector<std::pair<std::string, std::string>> texts{
        {"strings.plist", slurp(kAssets / "strings.plist")}};
    sqlite3* db = nullptr;
    if (sqlite3_open_v2((kAssets / "gushici.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
        for (const char* table : {"t_shici", "t_author"}) {
            sqlite3_stmt* st = nullptr;
            std::string sql = std::string("select * from ") + table;
            sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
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
    sqlite3_close(db);
    return texts;
}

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
    for (const auto& [where, text] : texts)
        for (char32_t c : plat::utf8::decode(text))
            if (c >= 0x20) characters.emplace(c, where);
    for (const auto& name : names) {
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
    ASSERT_GT(table.size(), 0u) << "strings.plist is missing or empty";
    // text("key"), texts_->get("key") and helpers such as addCaption("key", ...).
    auto keys =
        sourceMatches(std::regex(R"re((?:\b\w*(?:[Tt]ext|[Cc]aption|[Ll]abel|[Tt]itle)\w*)re"
                                 R"re(|texts\(\)\.get|texts_->get)\("([A-Za-z0-9_]+)")re"));
    for (const char* k : {"game631_di", "game631_ji", "game631_jieshi", "game631_yuanwen",
                          "game631_zhushi", "game632_jianjie", "parentgate_title",
                          "parentgate_title_1", "parentgate_title_2", "gong", "game630_shou"})
        keys.insert(k);
    for (int d = 0; d <= 9; ++d) keys.insert("parentgate_cn_" + std::to_string(d));
    for (const char* module : {"game630", "game631", "game632"})
        for (const char* choice : {"_playset_once", "_playset_circle_one", "_playset_circle_all"})
            keys.insert(std::string(module) + choice);
    for (const auto& key : keys) EXPECT_FALSE(table.get(key).empty()) << "text key " << key;
}

// Title characters as the title row cuts them: spaces removed, three UTF-8 bytes each.
size_t titleCharacters(std::string title) {
    std::erase(title, ' ');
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
            std::string key = std::string(c.name) + "_" + std::to_string(id) + "_";
            for (const char* f : c.fields) EXPECT_FALSE(table.get(key + f).empty()) << key + f;
            const std::string& py = table.get(key + "py");
            EXPECT_EQ(splitOn(py, ' ').size(), titleCharacters(table.get(key + "title")))
                << key << "py '" << py << "' against title '" << table.get(key + "title") << "'";
        }
    }
}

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
    for (int id = 1; id <= 36; ++id)
        for (const Limit& l : {Limit{"jieshi", 55}, Limit{"yuanwen", 36}, Limit{"gushi", 10}}) {
            std::string key = "game631_" + std::to_string(id) + "_" + l.field;
            EXPECT_LE(utf8Characters(table.get(key)), l.most) << key << ": " << table.get(key);
        }
}

TEST(AssetCheck, EveryStoryAndEveryPoemHasItsVoiceTrack) {
    auto expectTrack = [](const std::string& track) {
        fs::path path = kAssets / track;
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
        auto name = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        expectTrack("gushici/" + std::string(name ? name : "") + ".mp3");
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    EXPECT_GT(poems, 0);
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
        EXPECT_GT(peak, 0.1f) << e.name << " is nearly silent";
        EXPECT_LT(std::fabs(pcm->samples.front()), 0.02f) << e.name;
        EXPECT_LT(std::fabs(pcm->samples.back()), 0.02f) << e.name;
    }
}

// ---- the asset build's own checks and its handling of broken sources

TEST(AssetBuild, BuildersPassTheirSelfTests) {
    for (const char* script : {"tools/assets/build_strings.py", "tools/assets/build_poems.py",
                               "tools/assets/draw_pictures.py"}) {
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
    for (const Case& c :
         {Case{"ui.txt", "loading = ", "loading = 一\nloading = 二", "duplicate key 'loading'"},
          Case{"game631.txt", "gushi = ", "", "key game631_1_gushi"}}) {
        TempDir tmp;
        fs::copy(kSource / "assets/text", tmp.path() / "text");
        fs::path file = tmp.path() / "text" / c.file;
        std::string text = slurp(file);
        size_t at = text.find(std::string("\n") + c.line);
        ASSERT_NE(at, std::string::npos) << c.file << " has no line '" << c.line << "'";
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
