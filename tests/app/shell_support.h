#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "app/AppDelegate.h"
#include "app/GameUtil.h"
#include "menu/MenuSence.h"
#include "platform/storage/settings.h"
#include "support/scene_harness.h"

namespace plimo::test {

// Puts back the process-wide values that earlier tests may have changed.
inline void resetShellState() {
    GameUtil::isSoundOpen = true;
    GameUtil::fcmMinute = 60;
    GameUtil::isFcmThreadStart = false;
    MenuSence::baseModeConfirmShowdCount = 0;
}

// Runs frames until `done` holds; pictures decode and files copy on real threads, so each frame
// also gives them a moment. Returns whether `done` came true.
inline bool runUntil(SceneHarness& h, const std::function<bool()>& done, int maxFrames = 4000) {
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) return true;
        h.frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
}

// Starts the app as the host does and runs it until the menu shows (the transition included).
// Unless told otherwise the user has consented before, so that the menu asks nothing.
inline bool startApp(SceneHarness& h, bool consented = true) {
    if (consented) h.settings().setBool("isUserAgreeYszc", true);
    AppDelegate app;
    app.applicationDidFinishLaunching();
    bool menu = runUntil(h, [&] { return h.runningName() == "MenuSence"; });
    h.frames(1);
    return menu;
}

// Trace events of a kind whose field `key` reads `value`.
inline int countTrace(SceneHarness& h, const std::string& ev, const std::string& key,
                      const std::string& value) {
    int n = 0;
    for (const auto& e : h.trace(ev)) n += e.get(key) == value;
    return n;
}

}  // namespace plimo::test
