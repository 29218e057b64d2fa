#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/core/geometry.h"
#include "platform/host/java_bridge.h"
#include "platform/input/touch.h"
#include "platform/net/http_client.h"
#include "platform/net/outbox.h"

namespace plat {

class ActionManager;
class Audio;
class Backend;
class Clock;
class Director;
class EventDispatcher;
class Files;
class Fonts;
class Host;
class Renderer;
class Scheduler;
class Settings;
class TextTable;
class TextureCache;
class Trace;
class UiQueue;

struct EngineOptions {
    Size windowSize{480, 800};
    bool headless = true;
    std::string assetsDir;  // read-only assets
    std::string dataDir;    // the writable folder
    std::string tracePath;  // "" = trace kept in memory only
    std::string windowTitle = "plimo";
    HttpOptions http;
    Outbox::Options outbox;  // its file is "outbox.sqlite" in the writable folder
    JavaOptions java;        // its data folder is the writable folder
    // Headless frames are drawn only when something looks at them (a screenshot); this draws
    // every frame, as a window does.
    bool drawEveryFrame = false;
};

// The platform as one object: it owns every service, runs frames and is the `current` engine for
// scene code while it exists. One UI thread (the one that made it) owns every node.
class Engine {
  public:
    // nullptr with `error` set when the window cannot be opened.
    static std::unique_ptr<Engine> create(const EngineOptions& options, std::string& error);
    static Engine& current();
    static bool exists();
    ~Engine();

    Director& director();
    EventDispatcher& events();
    TextureCache& textures();
    Fonts& fonts();
    Files& files();
    Settings& settings();
    TextTable& texts();
    UiQueue& ui();
    Trace& trace();
    Audio& audio();
    Host& host();
    HttpClient& http();
    Outbox& outbox();
    JavaBridge& java();
    Renderer& renderer();
    Scheduler& scheduler();
    ActionManager& actions();
    Backend& backend();
    // Handles that worker threads may keep beyond the engine's life.
    std::shared_ptr<UiQueue> uiHandle() const;
    std::shared_ptr<Clock> clockHandle() const;

    bool isHeadless() const;
    double time() const;  // seconds since start (virtual when headless)

    // Input as the window delivers it, in window pixels (origin bottom-left).
    void touch(TouchPhase phase, Vec2 window);

    // One frame: window events, UI queue, scene swaps and transitions, ticks, actions, audio, and
    // drawing when the frame is shown. Headless, pictures being decoded are waited for first, so
    // that an asynchronous load is answered in the frame after its request whatever the speed of
    // the machine.
    void frame();
    // Draws what the window shows now.
    void drawFrame();
    // Runs frames for `seconds` (virtual time when headless, real time in a window).
    void runFor(double seconds);
    // Runs frames until the app ends or the window closes.
    void run();
    // Background stops the frame loop; foreground starts it again.
    void enterBackground();
    void enterForeground();
    // What the window's minimise and restore do; by default enterBackground / enterForeground.
    // The app installs its own life-cycle operations here.
    struct Lifecycle {
        std::function<void()> didEnterBackground, willEnterForeground;
    };
    void setLifecycle(Lifecycle l);
    void appDidEnterBackground();
    void appWillEnterForeground();
    // Releases every scene, stops worker waits, aborts HTTP transfers and runs the Java calls
    // already posted.
    void shutdown();

  private:
    Engine();
    void keepToRealTimeWhileWaiting();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Shorthands for scene code.
Director& director();
TextureCache& textures();
Audio& audio();
Settings& settings();
TextTable& texts();
Files& files();
Host& host();
HttpClient& http();
Outbox& outbox();
JavaBridge& java();
Size winSize();
// A seed for the C random generator when a scene starts: the wall-clock second in a window;
// headless, the second of virtual time, so that a headless run repeats exactly.
unsigned randomSeed();
// Thread-safe: runs fn on the UI thread at the next frame.
void runOnUiThread(std::function<void()> fn);
// Starts a detached worker thread; false when the system cannot make one.
bool startDetached(std::function<void()> fn);

}  // namespace plat
