// plimo: the desktop executable. Runs the app in a window, or headless for QA scripts.
//   plimo [--headless] [--size WxH] [--data-dir DIR] [--assets DIR] [--script FILE] [--trace FILE]
//         [--service-host HOST[:PORT]] [--static-host HOST[:PORT]] [--ca-file FILE]
//         [--draw-every-frame]
// Headless, frames are drawn only for screenshots; --draw-every-frame draws each one, as a window
// does (to compare the two).
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "app/AppDelegate.h"
#include "app/build_settings.h"
#include "app/native_entry.h"
#include "platform/core/director.h"
#include "platform/engine.h"
#include "platform/harness/driver.h"
#include "platform/net/host_port.h"
#include "platform/net/http_client.h"

namespace {

// What main gathers from the command line before anything starts. The engine part goes to
// Engine::create as a whole, while the script path stays with main until the app has launched.
struct Options {
    plat::EngineOptions engine;
    std::string script;
};

// Accepts 16 to 8192 for each side, with a small or capital x between them: "480x800" gives 480 by
// 800, "8x800" is refused. A refused text leaves out as it was.
bool parseSize(const std::string& s, plat::Size& out) {
    unsigned w = 0, h = 0;
    char x = 0;
    if (std::sscanf(s.c_str(), "%u%c%u", &w, &x, &h) != 3 || (x != 'x' && x != 'X') || w < 16 ||
        h < 16 || w > 8192 || h > 8192)
        return false;
    out = {static_cast<float>(w), static_cast<float>(h)};
    return true;
}

// Returns the exit status so that main can report and leave in one statement. A bad command line
// ends with 2, which tells it apart from the 1 for absent assets or an engine that did not start.
int usage(const char* why) {
    std::cerr << "plimo: " << why
              << "\nusage: plimo [--headless] [--size WxH] [--data-dir DIR] "
                 "[--assets DIR] [--script FILE] [--trace FILE]\n"
                 "             [--service-host HOST[:PORT]] [--static-host HOST[:PORT]] "
                 "[--ca-file FILE] [--draw-every-frame]\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    o.engine.headless = false;
    o.engine.assetsDir = PLIMO_DEFAULT_ASSETS;
    o.engine.java.classPath = PLIMO_JAVA_CLASSPATH;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Moves i on to the option's argument, so the loop's own step then goes past it. At the
        // end of the line it returns false and leaves out unchanged.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--headless")
            o.engine.headless = true;
        else if (a == "--draw-every-frame")
            o.engine.drawEveryFrame = true;
        else if (a == "--size") {
            if (!value(v) || !parseSize(v, o.engine.windowSize))
                return usage("--size takes WxH, e.g. 480x800");
        } else if (a == "--data-dir") {
            if (!value(o.engine.dataDir)) return usage("--data-dir takes a folder");
        } else if (a == "--assets") {
            if (!value(o.engine.assetsDir)) return usage("--assets takes a folder");
        } else if (a == "--script") {
            if (!value(o.script)) return usage("--script takes a file");
            // Opened only to see that it can be read, so a mistyped name is reported before an
            // engine or window exists.
            if (!std::ifstream(o.script)) return usage(("cannot read script " + o.script).c_str());
        } else if (a == "--trace") {
            if (!value(o.engine.tracePath)) return usage("--trace takes a file");
        } else if (a == "--service-host" || a == "--static-host") {
            if (!value(v) || !plat::isHostPort(v))
                return usage((a + " takes HOST or HOST:PORT, e.g. 127.0.0.1:8443").c_str());
            // The override takes effect during parsing, well before the app launches below, and
            // only with text that isHostPort accepted.
            if (a == "--service-host")
                build_settings::overrideServiceHost(v);
            else
                build_settings::overrideStaticHost(v);
        } else if (a == "--ca-file") {
            if (!value(o.engine.http.caFile)) return usage("--ca-file takes a PEM file");
            if (!plat::isCertificateFile(o.engine.http.caFile))
                return usage(("no PEM certificate in " + o.engine.http.caFile).c_str());
        } else {
            return usage(("unknown option " + a).c_str());
        }
    }

    // Without assets the app would be a black window: say what is missing instead.
    std::error_code ec;
    // The error code forms keep a missing or unreadable folder from throwing. The folder is asked
    // whether it is empty only once it is known to be a directory.
    if (!std::filesystem::is_directory(o.engine.assetsDir, ec) ||
        std::filesystem::is_empty(o.engine.assetsDir, ec)) {
        std::cerr << "plimo: no assets in " << o.engine.assetsDir
                  << " (tools/run.sh builds them; --assets DIR names another folder)\n";
        return 1;
    }

    std::string error;
    auto engine = plat::Engine::create(o.engine, error);
    if (!engine) {
        std::cerr << "plimo: " << error << '\n';
        return 1;
    }
    plimo_native_init();
    AppDelegate* app = appDelegate();
    // The callbacks hold a plain pointer, so the delegate must outlive the engine's use of them.
    // They are set before the launch, which leaves no gap in which a change to the background
    // would go unheard.
    engine->setLifecycle({[app] { app->applicationDidEnterBackground(); },
                          [app] { app->applicationWillEnterForeground(); }});
    app->applicationDidFinishLaunching();

    plat::Driver driver(*engine);
    bool goOn = true;
    // Without a script goOn stays true and a windowed run goes straight into the engine's loop.
    // With one, the loop follows only if runScript returns true. A headless run never enters the
    // loop: it ends after the script, or right after the launch when there is none.
    if (!o.script.empty()) goOn = plat::runScript(o.script, driver, std::cerr);
    if (goOn && !engine->isHeadless()) engine->run();
    engine->shutdown();
    return 0;
}
