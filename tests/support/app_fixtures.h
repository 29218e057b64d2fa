#pragma once

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "app/GameUtil.h"
#include "platform/engine.h"
#include "platform/harness/trace.h"
#include "platform/storage/files.h"
#include "platform/storage/text_table.h"
#include "support/scene_harness.h"

namespace plimo::test {

// The built assets linked into a temporary folder, less the entries named in `without`, so that a
// test can put short fixture voice tracks (or broken ones) where the real ones were.
class TestAssets {
  public:
    static constexpr float kTrackSeconds = 4;

    explicit TestAssets(const std::set<std::string>& without) {
        namespace fs = std::filesystem;
        for (const auto& entry : fs::directory_iterator(PLIMO_TEST_ASSETS)) {
            const std::string name = entry.path().filename().string();
            if (!without.count(name)) fs::create_symlink(entry.path(), dir_ / name);
        }
    }
    // A 4-second tone under `file` (a path inside the assets folder).
    void addTrack(const std::string& file) {
        makeFolder(file);
        std::filesystem::copy_file(
            std::string(PLIMO_SOURCE_DIR) + "/tests/player/data/track_4s.mp3", dir_ / file);
    }
    // A file under `file` that is no mp3 stream.
    void addBrokenTrack(const std::string& file) {
        makeFolder(file);
        std::ofstream(dir_ / file) << "ID3 this is not an mp3 stream";
    }
    const std::string& path() const { return dir_.path(); }

  private:
    void makeFolder(const std::string& file) {
        std::filesystem::create_directories(std::filesystem::path(dir_ / file).parent_path());
    }
    TempDir dir_;
};

// Sets the sound switch for a test and restores it afterwards.
class SoundSwitch {
  public:
    explicit SoundSwitch(bool on) : was_(GameUtil::isSoundOpen) { GameUtil::isSoundOpen = on; }
    ~SoundSwitch() { GameUtil::isSoundOpen = was_; }

  private:
    bool was_;
};

// Loads the text table of the assets, as the app does at start-up.
inline void loadTexts(SceneHarness& h) {
    auto& e = h.engine();
    e.texts().loadFile(e.files().fullPathForFilename("strings.plist"));
}

// Names of the scenes that started since the trace was cleared.
inline std::vector<std::string> scenesStarted(SceneHarness& h) {
    std::vector<std::string> names;
    for (const auto& e : h.trace("scene")) names.push_back(e.get("name"));
    return names;
}

}  // namespace plimo::test
