#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/GameUtil.h"
#include "platform/audio/audio.h"
#include "platform/core/sprite.h"
#include "platform/render/texture_cache.h"
#include "platform/storage/files.h"
#include "platform/storage/text_table.h"
#include "support/scene_harness.h"

namespace plimo::test {

// How the voice tracks of the test assets are made.
enum class Tracks { Short, Missing, Broken };

// The built assets with every voice track of both story collections replaced by a 4-second tone
// (or left out, or replaced by a file that is no mp3), so that tracks end in a few virtual seconds.
class PlayerAssets {
  public:
    explicit PlayerAssets(Tracks tracks = Tracks::Short, bool withTexts = true) {
        namespace fs = std::filesystem;
        for (const auto& entry : fs::directory_iterator(PLIMO_TEST_ASSETS)) {
            const std::string name = entry.path().filename().string();
            if (name == "gushi_36ji" || name == "gushi_24xiao") continue;
            if (name == "strings.plist" && !withTexts) continue;
            fs::create_symlink(entry.path(), dir_ / name);
        }
        addTracks("gushi_36ji/game631_", 36, tracks);
        addTracks("gushi_24xiao/game632_", 24, tracks);
    }
    const std::string& path() const { return dir_.path(); }
    static constexpr float kTrackSeconds = 4;

  private:
    void addTracks(const std::string& prefix, int count, Tracks tracks) {
        namespace fs = std::filesystem;
        fs::create_directories(fs::path(dir_ / prefix).parent_path());
        const std::string tone = std::string(PLIMO_SOURCE_DIR) + "/tests/player/data/track_4s.mp3";
        for (int i = 1; i <= count; ++i) {
            const std::string file = dir_ / (prefix + std::to_string(i) + ".mp3");
            if (tracks == Tracks::Short) fs::copy_file(tone, file);
            if (tracks == Tracks::Broken) std::ofstream(file) << "ID3 this is not an mp3 stream";
        }
    }
    TempDir dir_;
};

// Keeps the sound switch on for a test and restores it afterwards.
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

inline bool shows(const plat::Sprite& sprite, const std::string& picture) {
    return sprite.texture() &&
           sprite.texture() == plat::Engine::current().textures().getTextureForKey(picture);
}

// Voice-track events of one action ("play", "finish", "stop", "pause", "seek", ...).
inline std::vector<plat::TraceEvent> voiceEvents(SceneHarness& h, const std::string& action) {
    std::vector<plat::TraceEvent> out;
    for (auto& e : h.trace("voice"))
        if (e.get("action") == action) out.push_back(e);
    return out;
}

}  // namespace plimo::test
