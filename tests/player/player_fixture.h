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
#include "support/app_fixtures.h"
#include "support/scene_harness.h"

namespace plimo::test {

// How the voice tracks of the test assets are made.
enum class Tracks { Short, Missing, Broken };

// The built assets with every voice track of both story collections replaced by a 4-second tone
// (or left out, or replaced by a file that is no mp3), so that tracks end in a few virtual seconds.
class PlayerAssets : public TestAssets {
  public:
    explicit PlayerAssets(Tracks tracks = Tracks::Short, bool withTexts = true)
        : TestAssets(make(tracks, withTexts)) {}

  private:
    static Make make(Tracks tracks, bool withTexts) {
        Make m{{"gushi_36ji", "gushi_24xiao"}};
        if (!withTexts) m.without.insert("strings.plist");
        if (tracks == Tracks::Missing) return m;
        const Track track = tracks == Tracks::Short ? Track::Tone : Track::Broken;
        for (int i = 1; i <= 36; ++i)
            m.tracks["gushi_36ji/game631_" + std::to_string(i) + ".mp3"] = track;
        for (int i = 1; i <= 24; ++i)
            m.tracks["gushi_24xiao/game632_" + std::to_string(i) + ".mp3"] = track;
        return m;
    }
};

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
