// The include rule of the source folders: platform/ knows nothing of the app, app/ knows no
// feature folder, and the feature folders reach each other only through the map of the screens.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "support/scene_harness.h"

namespace plimo::test {
namespace {

namespace fs = std::filesystem;

// A folder may use itself and platform, and every folder but platform may use app. So menu may
// include app, while platform including app and menu including browse are both refused.
bool mayInclude(const std::string& folder, const std::string& target) {
    return target == folder || target == "platform" || (target == "app" && folder != "platform");
}

// "folder/file: #include line" for every quoted include of a folder of `src` that the including
// file's folder may not use.
std::vector<std::string> forbiddenIncludes(const fs::path& src) {
    // Only direct subfolders count; files lying loose in `src` are not checked.
    std::vector<fs::path> folders;
    for (const auto& entry : fs::directory_iterator(src))
        if (entry.is_directory()) folders.push_back(entry.path().filename());
    // Captures the text between the opening quote and the first slash, so "menu/Menu.h" gives
    // menu. Includes in angle brackets or without a slash do not match, nor does a line that
    // starts with a comment.
    const std::regex include(R"re(^\s*#\s*include\s*"([^/"]+)/)re");
    std::vector<std::string> found;
    for (const auto& folder : folders) {
        for (const auto& entry : fs::recursive_directory_iterator(src / folder)) {
            if (!entry.is_regular_file()) continue;
            std::ifstream in(entry.path());
            std::smatch m;
            for (std::string line; std::getline(in, line);) {
                // A first path part that is no folder of `src` belongs to something outside the
                // rule, such as "sdl/none.h" in the test below.
                if (!std::regex_search(line, m, include) || !fs::is_directory(src / m[1].str()))
                    continue;
                if (!mayInclude(folder.string(), m[1].str()))
                    found.push_back(fs::relative(entry.path(), src).string() + ": " + line);
            }
        }
    }
    // Directory order is unspecified; sorting makes the list stable enough to compare.
    std::sort(found.begin(), found.end());
    return found;
}

// Creates the parent folders first, since opening a stream for writing does not.
void write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

TEST(SourceLayout, CheckFindsEveryIncludeAcrossFolders) {
    TempDir dir;
    const fs::path src = dir.path();
    // The sample tree holds three forbidden includes: platform to app, app to menu and menu to
    // browse. The rest must pass, among them a system header, an unknown folder and an #include
    // inside a comment.
    write(src / "platform/core/node.h",
          "#include \"platform/core/geometry.h\"\n#include \"app/x.h\"\n");
    write(src / "app/screens.h", "#include \"platform/core/node.h\"\n");
    write(src / "app/Loading.cpp", "#include <string>\n#include \"menu/Menu.h\"\n");
    write(src / "menu/Menu.cpp",
          "#include \"menu/Menu.h\"\n#include \"app/screens.h\"\n"
          "  #  include \"browse/Gate.h\"\n#include \"sdl/none.h\"\n");
    write(src / "browse/Gate.h", "#include \"app/screens.h\"\n// #include is text here\n");

    // The include line is reported unchanged, so the spaces around the indented # must appear here
    // too.
    EXPECT_EQ(forbiddenIncludes(src), (std::vector<std::string>{
                                          "app/Loading.cpp: #include \"menu/Menu.h\"",
                                          "menu/Menu.cpp:   #  include \"browse/Gate.h\"",
                                          "platform/core/node.h: #include \"app/x.h\"",
                                      }));
}

// Comparing with an empty list, rather than testing for emptiness, makes a failure print each
// offending file and line.
TEST(SourceLayout, NoFolderIncludesWhatItMayNot) {
    EXPECT_EQ(forbiddenIncludes(fs::path(PLIMO_SOURCE_DIR) / "src"), std::vector<std::string>{});
}

}  // namespace
}  // namespace plimo::test
