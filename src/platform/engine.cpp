/*
 * Builds the platform's services, owns them in Impl and drives them frame by frame. create makes
 * the new engine the current one, through which nodes and the free functions at the end reach the
 * services. frame pumps input, moves time on, runs queued UI work, then ticks and actions, and
 * finally draws; run and runFor repeat it. Headless time is virtual and grows by one interval per
 * frame, while a window follows the clock. After shutdown, frame does nothing.
 */
#include "platform/engine.h"

#include <SDL.h>
#include <SDL_image.h>
#include <sqlite3.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <system_error>
#include <thread>

#include "platform/audio/audio.h"
#include "platform/backend/backend.h"
#include "platform/core/clock.h"
#include "platform/core/director.h"
#include "platform/core/scheduler.h"
#include "platform/core/ui_queue.h"
#include "platform/harness/trace.h"
#include "platform/host/host.h"
#include "platform/host/java_bridge.h"
#include "platform/input/event_dispatcher.h"
#include "platform/net/http_client.h"
#include "platform/net/outbox.h"
#include "platform/render/fonts.h"
#include "platform/render/renderer.h"
#include "platform/render/texture_cache.h"
#include "platform/storage/files.h"
#include "platform/storage/settings.h"
#include "platform/storage/text_table.h"

namespace plat {

namespace {
// Does not own the engine. It is set as soon as a backend exists, before the other services are
// built, and cleared at the end of the destructor, so code that runs during teardown can still
// reach the engine.
Engine* g_current = nullptr;

// Tries XDG_DATA_HOME, then HOME, then a directory relative to the working one; an empty variable
// counts as unset. With only HOME=/home/u the result is /home/u/.local/share/plimo.
std::string defaultDataDir() {
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/plimo";
    if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/plimo";
    return "plimo-data";
}
}  // namespace

// Members are declared in the order they may be built; the destructor tears down explicitly.
struct Engine::Impl {
    EngineOptions options;
    std::shared_ptr<Clock> clock;
    // Shared, like the clock, because uiHandle and clockHandle give out owners that may outlive
    // the engine.
    std::shared_ptr<UiQueue> ui = std::make_shared<UiQueue>();
    std::unique_ptr<Trace> trace;
    Files files;
    std::unique_ptr<Settings> settings;
    TextTable texts;
    std::unique_ptr<Fonts> fonts;
    std::unique_ptr<Backend> backend;
    std::unique_ptr<Renderer> renderer;
    std::unique_ptr<TextureCache> textures;
    Scheduler scheduler;
    ActionManager actions;
    EventDispatcher events;
    std::unique_ptr<Director> director;
    std::unique_ptr<Audio> audio;
    std::unique_ptr<Host> host;
    std::unique_ptr<HttpClient> http;
    std::unique_ptr<Outbox> outbox;
    std::unique_ptr<JavaBridge> java;
    Lifecycle lifecycle;
    // textInput is the state last passed to the backend, compared in every frame with what the
    // text focus asks for.
    bool textInput = false, shutDown = false;
    double lastFrame = 0;
    std::chrono::steady_clock::time_point lastHeadlessFrame;
};

Engine::Engine() : impl_(std::make_unique<Impl>()) {}

std::unique_ptr<Engine> Engine::create(const EngineOptions& options, std::string& error) {
    // Databases take page cache memory as they read, not a bulk allocation at every open: the
    // poem database is opened around every query. Only possible before SQLite's first use.
    sqlite3_config(SQLITE_CONFIG_PAGECACHE, nullptr, 0, 0);
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    // Leaves SIGINT and SIGTERM with their usual effect instead of letting SDL turn them into quit
    // events; it has to be set before SDL's events start.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_Init(0) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    IMG_Init(IMG_INIT_PNG);

    std::unique_ptr<Engine> e(new Engine());
    Impl& m = *e->impl_;
    m.options = options;
    m.backend = options.headless
                    ? makeHeadlessBackend(options.windowSize)
                    : makeWindowBackend(options.windowSize, options.windowTitle, error);
    if (!m.backend) {
        // Only the window backend is given error to fill in, so a failed headless one gets its
        // message here.
        if (error.empty()) error = "cannot make the offscreen renderer";
        return nullptr;
    }
    g_current = e.get();
    m.clock = std::make_shared<Clock>(options.headless);
    m.trace = std::make_unique<Trace>([c = m.clock] { return c->now(); });
    if (!options.tracePath.empty()) m.trace->open(options.tracePath);
    if (!options.assetsDir.empty()) m.files.addSearchPath(options.assetsDir);
    // Must come before the settings, the outbox and the Java bridge, which place their data under
    // this path.
    m.files.setWritablePath(options.dataDir.empty() ? defaultDataDir() : options.dataDir);
    m.settings = std::make_unique<Settings>(m.files.writablePath() + "settings.sqlite");
    m.fonts = std::make_unique<Fonts>();
    m.fonts->setAssetResolver(
        [&f = m.files](const std::string& n) { return f.fullPathForFilename(n); });
    // The alias file is optional: an empty path means that it was not found.
    if (auto aliases = m.files.fullPathForFilename("font_aliases.txt"); !aliases.empty())
        m.fonts->loadAliases(aliases);
    m.renderer = std::make_unique<Renderer>(m.backend->renderer(), m.backend->surface());
    m.textures = std::make_unique<TextureCache>(m.files, *m.renderer, *m.ui);
    m.director = std::make_unique<Director>(m.backend->windowSize(), *m.trace, m.events);
    // Lets the dispatcher ask at any time whether a scene change is still pending, without knowing
    // the director.
    m.events.setInputHold([d = m.director.get()] { return d->hasPendingScene(); });
    m.audio = std::make_unique<Audio>(m.files, *m.trace, *m.ui, options.headless);
    m.host = std::make_unique<Host>(*m.trace, !options.headless);
    m.http = std::make_unique<HttpClient>(*m.trace, m.ui, options.http);
    m.outbox = std::make_unique<Outbox>(
        m.files.writablePath() + "outbox.sqlite", *m.http, *m.trace,
        [c = m.clock] { return c->now(); }, options.outbox);
    JavaOptions java = options.java;
    // The engine's writable path replaces any data directory named in the caller's Java options.
    java.dataDir = m.files.writablePath();
    m.java = std::make_unique<JavaBridge>(*m.trace, std::move(java));
    return e;
}

// Valid only while exists() is true, since the pointer is followed without a check.
Engine& Engine::current() { return *g_current; }
bool Engine::exists() { return g_current != nullptr; }

Engine::~Engine() {
    shutdown();
    Impl& m = *impl_;
    m.audio.reset();
    // The order matters: the texture cache was built on the renderer, and the renderer on what the
    // backend provides, so the users go before what they use.
    m.textures.reset();
    m.fonts.reset();
    m.renderer.reset();
    m.backend.reset();
    // The remaining members are destroyed after this, when exists() is false, so a node released
    // that late does not reach for managers that are going away.
    if (g_current == this) g_current = nullptr;
}

// Stops the services without destroying them, so the accessors still work until the destructor. It
// takes effect once; the destructor's call after an explicit one returns at once.
void Engine::shutdown() {
    Impl& m = *impl_;
    if (m.shutDown) return;
    m.shutDown = true;
    // The pointers are tested because create can fail before the services exist, and the
    // half-built engine is then destroyed through here.
    if (m.clock) m.clock->shutdown();
    if (m.http) m.http->shutdown();
    if (m.java) m.java->shutdown();
    if (m.audio) m.audio->stopAll();
    if (m.director) m.director->purge();
}

Director& Engine::director() { return *impl_->director; }
EventDispatcher& Engine::events() { return impl_->events; }
TextureCache& Engine::textures() { return *impl_->textures; }
Fonts& Engine::fonts() { return *impl_->fonts; }
Files& Engine::files() { return impl_->files; }
Settings& Engine::settings() { return *impl_->settings; }
TextTable& Engine::texts() { return impl_->texts; }
UiQueue& Engine::ui() { return *impl_->ui; }
Trace& Engine::trace() { return *impl_->trace; }
Audio& Engine::audio() { return *impl_->audio; }
Host& Engine::host() { return *impl_->host; }
HttpClient& Engine::http() { return *impl_->http; }
Outbox& Engine::outbox() { return *impl_->outbox; }
JavaBridge& Engine::java() { return *impl_->java; }
Renderer& Engine::renderer() { return *impl_->renderer; }
Scheduler& Engine::scheduler() { return impl_->scheduler; }
ActionManager& Engine::actions() { return impl_->actions; }
Backend& Engine::backend() { return *impl_->backend; }
std::shared_ptr<UiQueue> Engine::uiHandle() const { return impl_->ui; }
std::shared_ptr<Clock> Engine::clockHandle() const { return impl_->clock; }
bool Engine::isHeadless() const { return impl_->options.headless; }
double Engine::time() const { return impl_->clock->now(); }

void Engine::touch(TouchPhase phase, Vec2 window) {
    impl_->events.touch(phase, window, impl_->director->inputScene());
}

void Engine::frame() {
    Impl& m = *impl_;
    if (m.shutDown) return;
    // A false answer from the backend ends the director, so this frame runs no more ticks or
    // actions, and the loops in run and runFor stop after it.
    if (!m.backend->pumpEvents(*this)) m.director->end();
    float dt = static_cast<float>(m.director->animationInterval());
    if (m.options.headless) {
        m.clock->advance(dt);
    } else {
        double now = m.clock->now();
        // A stall is cut to 0.1 s: after 3 s without a frame, ticks and actions advance by 0.1 and
        // the rest is dropped, because lastFrame still moves to now.
        dt = static_cast<float>(std::clamp(now - m.lastFrame, 0.0, 0.1));
        m.lastFrame = now;
    }
    if (m.options.headless) {
        keepToRealTimeWhileWaiting();
        // Waits before the queue is drained, so that whatever the textures post by then is run in
        // this same frame.
        m.textures->waitIdle();
    }
    // The queue and the outbox are served even while animation is stopped; only ticks, actions and
    // drawing wait for it.
    m.ui->drain();
    m.outbox->update();
    if (m.director->isAnimating() && !m.director->hasEnded()) {
        m.director->beginFrame(dt);
        // Ticks come before actions, so an action started by a tick is stepped in the same frame.
        m.scheduler.update(dt);
        m.actions.update(dt);
    }
    if (m.options.headless) m.audio->advance(dt);
    bool wantText = m.events.textFocus() != nullptr;
    // The backend is told only of changes; the assignment in the argument records the new state
    // for the next comparison.
    if (wantText != m.textInput) m.backend->setTextInput(m.textInput = wantText);
    if (m.director->isAnimating() && (!m.options.headless || m.options.drawEveryFrame)) drawFrame();
}

// Headless, frames come as fast as they can be made, except while an answer from outside the
// process is awaited (a server, the JVM): frames then keep to real time, as in a window, so that
// the outside world takes the virtual time it takes there, whether or not frames are drawn.
void Engine::keepToRealTimeWhileWaiting() {
    Impl& m = *impl_;
    auto now = std::chrono::steady_clock::now();
    if (m.http->waiting() || m.java->waiting()) {
        auto due = m.lastHeadlessFrame +
                   std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                       std::chrono::duration<double>(m.director->animationInterval()));
        if (due > now) std::this_thread::sleep_until(due);
        // Records the due time, not the time of waking, so oversleeping does not add up: a frame
        // due at 1.025 that wakes at 1.027 still puts the next at 1.050 for an interval of 0.025.
        // A frame already late counts from now, with no catching up.
        now = std::max(now, due);
    }
    // Kept up to date without waiting too, so the first waiting frame is measured from the one
    // just before it.
    m.lastHeadlessFrame = now;
}

void Engine::drawFrame() {
    impl_->director->draw(*impl_->renderer);
    impl_->backend->present();
}

void Engine::runFor(double seconds) {
    Impl& m = *impl_;
    double interval = m.director->animationInterval();
    if (m.options.headless) {
        // Rounds up to whole frames, and the small subtraction keeps float error from adding one.
        // At an interval of 0.025, 1 s gives 40 frames and 0.03 s gives 2.
        long frames = std::lround(std::ceil(seconds / interval - 1e-6));
        for (long i = 0; i < frames && !m.director->hasEnded(); ++i) frame();
        return;
    }
    double end = m.clock->now() + seconds;
    while (!m.director->hasEnded() && m.clock->now() < end) {
        // Taken before the frame, so its work counts towards the interval: 0.010 s of work in
        // 0.025 leaves a sleep of 0.015. After an overrun the next frame follows at once.
        double next = m.clock->now() + interval;
        frame();
        double wait = next - m.clock->now();
        if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
    }
}

// Asks for a single interval at a time, so a changed interval or an ended director is noticed on
// the next turn.
void Engine::run() {
    while (!impl_->director->hasEnded()) runFor(impl_->director->animationInterval());
}

void Engine::enterBackground() { impl_->director->stopAnimation(); }
void Engine::enterForeground() { impl_->director->startAnimation(); }
void Engine::setLifecycle(Lifecycle l) { impl_->lifecycle = std::move(l); }

// A handler set through setLifecycle replaces the default entirely, so it has to call
// enterBackground itself if animation is to stop. appWillEnterForeground mirrors this.
void Engine::appDidEnterBackground() {
    if (impl_->lifecycle.didEnterBackground)
        impl_->lifecycle.didEnterBackground();
    else
        enterBackground();
}

void Engine::appWillEnterForeground() {
    if (impl_->lifecycle.willEnterForeground)
        impl_->lifecycle.willEnterForeground();
    else
        enterForeground();
}

Director& director() { return Engine::current().director(); }
TextureCache& textures() { return Engine::current().textures(); }
Audio& audio() { return Engine::current().audio(); }
Settings& settings() { return Engine::current().settings(); }
TextTable& texts() { return Engine::current().texts(); }
Files& files() { return Engine::current().files(); }
Host& host() { return Engine::current().host(); }
HttpClient& http() { return Engine::current().http(); }
Outbox& outbox() { return Engine::current().outbox(); }
JavaBridge& java() { return Engine::current().java(); }
Size winSize() { return Engine::current().director().winSize(); }

// Headless, the seed follows the virtual time instead of the date. Both cases count whole seconds,
// so calls within one second get the same seed: 12.9 gives 12.
unsigned randomSeed() {
    Engine& e = Engine::current();
    if (e.isHeadless()) return static_cast<unsigned>(e.time());
    return static_cast<unsigned>(std::time(nullptr));
}

void runOnUiThread(std::function<void()> fn) { Engine::current().ui().post(std::move(fn)); }

// False means that the system could not start a thread and fn has not run. Nobody joins the
// thread, so fn has to own what it uses, and an exception escaping from it ends the process.
bool startDetached(std::function<void()> fn) {
    try {
        std::thread(std::move(fn)).detach();
        return true;
    } catch (const std::system_error&) {
        return false;
    }
}

}  // namespace plat
