#pragma once

#include <filesystem>
#include <map>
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

// The built assets linked into a folder, less the entries named in `without`, with short fixture
// voice tracks (or broken ones) and empty folders put in their place. The folder is shared by
// every TestAssets of the same make in the process: it is made on first use, removed when the
// process ends, and no test may change it.
class TestAssets {
  public:
    static constexpr float kTrackSeconds = 4;
    enum class Track {
        Tone,    // a 4-second tone
        Broken,  // a file that is no mp3 stream
    };
    struct Make {
        std::set<std::string> without;        // built entries left out
        std::set<std::string> folders;        // empty folders put in
        std::map<std::string, Track> tracks;  // paths inside the folder
        auto operator<=>(const Make&) const = default;
    };

    explicit TestAssets(const std::set<std::string>& without) : TestAssets(Make{without}) {}
    explicit TestAssets(const Make& make);
    const std::string& path() const { return path_; }

  private:
    std::string path_;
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
