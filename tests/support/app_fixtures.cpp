/*
 * Builds asset folders for tests once per distinct make and hands out their paths. The constructor
 * looks the make up in a process-wide map and fills a new temporary folder on a miss; the map owns
 * the folder, the object only its path.
 */
#include "support/app_fixtures.h"

#include <fstream>
#include <memory>

namespace plimo::test {

namespace fs = std::filesystem;

namespace {

void prepare(const std::string& dir, const TestAssets::Make& make) {
    for (const auto& entry : fs::directory_iterator(PLIMO_TEST_ASSETS)) {
        const std::string name = entry.path().filename().string();
        if (!make.without.count(name)) fs::create_symlink(entry.path(), dir + name);
    }
    // A built entry replaced here has to be in `without`: a link kept under that name would lead
    // these writes into the built assets.
    for (const auto& folder : make.folders) fs::create_directories(dir + folder);
    for (const auto& [file, track] : make.tracks) {
        fs::create_directories(fs::path(dir + file).parent_path());
        if (track == TestAssets::Track::Tone)
            fs::copy_file(std::string(PLIMO_SOURCE_DIR) + "/tests/player/data/track_4s.mp3",
                          dir + file);
        else
            std::ofstream(dir + file) << "ID3 this is not an mp3 stream";
    }
}

// The prepared folders of the process by make, removed at its end.
std::map<TestAssets::Make, std::unique_ptr<TempDir>> prepared;

}  // namespace

TestAssets::TestAssets(const Make& make) {
    auto& dir = prepared[make];
    if (!dir) {
        dir = std::make_unique<TempDir>();
        prepare(dir->path(), make);
    }
    path_ = dir->path();
}

}  // namespace plimo::test
