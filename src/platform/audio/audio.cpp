/*
 * Mixes one background track, a limited set of short effects and separately controlled voices into
 * one stream of two-channel float samples. Sounds are started and changed on the UI thread, while
 * Impl::mix draws their samples, either from the output device's callback or, with no device, from
 * advance through render. The mutex m guards the channels that both sides use; the caches, the
 * music settings and the virtual clock belong to the UI thread. A voice that plays to its end is
 * only marked while mixing, and its removal and finish handler follow on the UI thread through the
 * queue.
 */
#include "platform/audio/audio.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/audio/channel.h"
#include "platform/audio/length_probe.h"
#include "platform/audio/mp3_decoder.h"
#include "platform/audio/sdl_output.h"
#include "platform/core/ui_queue.h"
#include "platform/harness/trace.h"
#include "platform/storage/files.h"

namespace plat {

namespace {

constexpr size_t kMaxEffects = 32;          // the oldest effect gives way beyond this
constexpr double kMaxEffectSeconds = 30.0;  // effects are decoded whole, up to this long
// In frames; the block buffer holds two floats for each.
constexpr size_t kMixBlock = 1024;

// A volume of 1.5 becomes 1. NaN passes through clamp unchanged, so values that are not finite are
// caught first and give the fallback.
float unitOr(float value, float fallback) {
    return std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : fallback;
}

}  // namespace

// Shared ownership lets a queued finish hold a weak reference, which comes up empty once the Audio
// is gone.
struct Audio::Impl : std::enable_shared_from_this<Impl> {
    struct Voice {
        std::string file;
        audio::Channel channel;
        // Length in frames, negative while unknown. It is shared with the probe, which may fill it
        // in while the voice plays.
        audio::LengthProbe::Result length;
        FinishHandler onFinish;
        bool paused = false;
        bool ended = false;  // played to its end, finish not yet delivered

        double duration() const {
            const int64_t frames = length->load();
            return frames < 0 ? -1.0 : double(frames) / channel.rate();
        }
        // Capped at the duration once that is known, so the two never contradict each other.
        double position() const {
            const double t = channel.position() / channel.rate();
            const double d = duration();
            return d >= 0 ? std::min(t, d) : t;
        }
    };

    Impl(Files& f, Trace& t, UiQueue& q) : files(f), trace(t), ui(q), block(kMixBlock * 2) {}

    bool mix(float* out, size_t frames);
    bool silent() const;
    void deliverFinish(int id);
    void traceVoice(const std::string& action, int id, const std::string& file, double position);
    // Runs `change` on the voice under the lock and traces `action` when it reports a change.
    template <class Change>
    bool changeVoice(int id, const std::string& action, Change change);
    template <class Read>
    auto readVoice(int id, Read read, decltype(read(std::declval<const Voice&>())) otherwise) const;
    std::unique_ptr<audio::Source> openMusic(const std::string& path);
    std::shared_ptr<const audio::Pcm> effectPcm(const std::string& file);

    Files& files;
    Trace& trace;
    UiQueue& ui;

    // Shared with the mixing thread, under m.
    mutable std::mutex m;
    std::optional<audio::Channel> music;
    std::deque<audio::Channel> effects;
    // An id leaves this map when its voice is stopped or its finish is delivered; after that its
    // state reads as Error.
    std::map<int, Voice> voices;

    // UI thread only.
    std::string musicFile;
    std::string musicPath;
    float musicVolume = 1.0f;
    std::string preloadedPath;
    std::unique_ptr<audio::Source> preloaded;
    std::map<std::string, std::shared_ptr<const audio::Pcm>> effectCache;
    int nextId = 0;
    // Seconds advanced in total, and below it the frames already accounted for.
    double virtualClock = 0;
    int64_t virtualFrames = 0;
    std::vector<float> block;

    audio::LengthProbe probe;
    std::unique_ptr<audio::SdlOutput> output;  // none: the virtual device
};

// Adds every playing sound to `out`; returns whether anything is still playing.
bool Audio::Impl::mix(float* out, size_t frames) {
    // Collected under the lock and posted after it, so the UI queue is not entered while m is
    // held.
    std::vector<int> finished;
    bool active = false;
    {
        std::lock_guard lk(m);
        if (music) {
            music->mixInto(out, frames);
            active = !music->ended();
        }
        for (auto& effect : effects) effect.mixInto(out, frames);
        // Effects have no finish handler, so they can be dropped right here, unlike voices.
        std::erase_if(effects, [](const audio::Channel& c) { return c.ended(); });
        active = active || !effects.empty();
        for (auto& [id, voice] : voices) {
            // An ended voice stays in the map until the UI thread handles it; skipping it keeps
            // its finish from being posted twice.
            if (voice.paused || voice.ended) continue;
            voice.channel.mixInto(out, frames);
            if (!voice.channel.ended()) {
                active = true;
                continue;
            }
            voice.ended = true;
            int64_t unknown = -1;
            // Playing to the end reveals the length, but it is stored only if still -1, so a
            // stated or measured length is kept.
            voice.length->compare_exchange_strong(unknown, int64_t(voice.channel.position()));
            finished.push_back(id);
        }
    }
    for (int id : finished)
        ui.post([self = weak_from_this(), id] {
            if (auto impl = self.lock()) impl->deliverFinish(id);
        });
    return active;
}

// Whether nothing would be mixed: no music playing, no effect, no voice playing.
bool Audio::Impl::silent() const {
    std::lock_guard lk(m);
    return (!music || music->ended()) && effects.empty() &&
           std::all_of(voices.begin(), voices.end(),
                       [](const auto& v) { return v.second.paused || v.second.ended; });
}

// On the UI thread: the track is gone unless it was stopped or sought away from its end meanwhile.
void Audio::Impl::deliverFinish(int id) {
    // The handler is moved out, the voice erased and the lock released before the call, so a
    // handler may itself start or stop sounds without locking m twice.
    FinishHandler handler;
    std::string file;
    double position = 0;
    {
        std::lock_guard lk(m);
        auto it = voices.find(id);
        if (it == voices.end() || !it->second.ended) return;
        handler = std::move(it->second.onFinish);
        file = it->second.file;
        position = it->second.position();
        voices.erase(it);
    }
    traceVoice("finish", id, file, position);
    if (handler) handler(id, file);
}

void Audio::Impl::traceVoice(const std::string& action, int id, const std::string& file,
                             double position) {
    trace.emit("voice",
               {{"action", action}, {"file", file}, {"id", int64_t(id)}, {"position", position}});
}

template <class Change>
bool Audio::Impl::changeVoice(int id, const std::string& action, Change change) {
    std::string file;
    double position = 0;
    {
        std::lock_guard lk(m);
        auto it = voices.find(id);
        // A change that reports false, such as pausing a paused voice, leaves no trace event.
        if (it == voices.end() || !change(it->second)) return false;
        file = it->second.file;
        position = it->second.position();
    }
    traceVoice(action, id, file, position);
    return true;
}

template <class Read>
auto Audio::Impl::readVoice(int id, Read read,
                            decltype(read(std::declval<const Voice&>())) otherwise) const {
    // read runs under the lock, so it must not call anything that takes m again.
    std::lock_guard lk(m);
    auto it = voices.find(id);
    return it == voices.end() ? otherwise : read(it->second);
}

std::unique_ptr<audio::Source> Audio::Impl::openMusic(const std::string& path) {
    if (path.empty()) return nullptr;
    // Hands over the preloaded source after rewinding it. That leaves preloaded empty, so the next
    // request opens the file anew unless it has been filled again; a failed rewind also falls
    // through to a fresh open.
    if (preloaded && preloadedPath == path && preloaded->seek(0)) return std::move(preloaded);
    return audio::Mp3Decoder::open(path);
}

std::shared_ptr<const audio::Pcm> Audio::Impl::effectPcm(const std::string& file) {
    const std::string path = files.fullPathForFilename(file);
    if (path.empty()) return nullptr;
    // The key is the full path, so names that resolve to the same file share one decoded copy.
    if (auto it = effectCache.find(path); it != effectCache.end()) return it->second;
    auto pcm = audio::decodeFile(path, kMaxEffectSeconds);
    // A failed decode is not remembered, so the next request tries again.
    if (pcm) effectCache.emplace(path, pcm);
    return pcm;
}

Audio::Audio(Files& files, Trace& trace, UiQueue& ui, bool virtualDevice)
    : impl_(std::make_shared<Impl>(files, trace, ui)) {
    if (virtualDevice) return;
    // The callback takes a plain pointer because impl owns the output; a shared pointer would make
    // the two keep each other alive. The destructor closes the output first, which keeps the
    // pointer valid.
    impl_->output =
        audio::SdlOutput::open([impl = impl_.get()](float* out, size_t n) { impl->mix(out, n); });
}

// The device thread stops before any track goes away.
Audio::~Audio() { impl_->output.reset(); }

void Audio::preloadBackgroundMusic(const std::string& file) {
    Impl& a = *impl_;
    const std::string path = a.files.fullPathForFilename(file);
    // An unknown file leaves the earlier preload in place, and one that is already preloaded is
    // not opened again.
    if (path.empty() || (a.preloaded && a.preloadedPath == path)) return;
    a.preloaded = audio::Mp3Decoder::open(path);
    a.preloadedPath = path;
}

void Audio::playBackgroundMusic(const std::string& file, bool loop) {
    Impl& a = *impl_;
    // Traced before the file is looked up, so a request for a missing file is recorded too.
    a.trace.emit("music", {{"action", std::string("play")},
                           {"file", file},
                           {"loop", loop},
                           {"volume", double(a.musicVolume)}});
    const std::string path = a.files.fullPathForFilename(file);
    // Opened before the lock is taken, so that file access does not hold up the mixing thread.
    auto source = a.openMusic(path);
    std::optional<audio::Channel> old;
    {
        std::lock_guard lk(a.m);
        old = std::move(a.music);
        // A moved-from optional still holds a value, so reset is what empties it. If the new file
        // did not open, the old track still ends and there is no music.
        a.music.reset();
        if (source) {
            a.music.emplace(std::move(source), loop);
            a.music->setGain(a.musicVolume);
        }
    }
    a.musicFile = file;
    a.musicPath = path;
}

void Audio::stopBackgroundMusic(bool releaseData) {
    Impl& a = *impl_;
    std::optional<audio::Channel> stopped;
    {
        std::lock_guard lk(a.m);
        stopped = std::move(a.music);
        a.music.reset();
    }
    a.trace.emit("music", {{"action", std::string("stop")}, {"file", a.musicFile}});
    if (releaseData) {
        a.preloaded.reset();
        a.preloadedPath.clear();
    } else if (stopped) {
        // Kept open, so that playing the same file again starts at once.
        a.preloaded = stopped->releaseSource();
        a.preloadedPath = a.musicPath;
    }
}

bool Audio::isBackgroundMusicPlaying() const {
    std::lock_guard lk(impl_->m);
    return impl_->music && !impl_->music->ended();
}

void Audio::setBackgroundMusicVolume(float volume) {
    Impl& a = *impl_;
    // Kept even with no track playing, and applied to the next one. A value that is not finite
    // leaves the volume as it was.
    a.musicVolume = unitOr(volume, a.musicVolume);
    {
        std::lock_guard lk(a.m);
        if (a.music) a.music->setGain(a.musicVolume);
    }
    a.trace.emit("music", {{"action", std::string("volume")}, {"volume", double(a.musicVolume)}});
}

float Audio::backgroundMusicVolume() const { return impl_->musicVolume; }

void Audio::preloadEffect(const std::string& file) { impl_->effectPcm(file); }

void Audio::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
    Impl& a = *impl_;
    a.trace.emit("effect", {{"action", std::string("play")}, {"file", file}});
    auto pcm = a.effectPcm(file);
    if (!pcm) return;
    // Every play gets its own source over the shared samples, so one effect can overlap itself.
    audio::Channel channel(std::make_unique<audio::PcmSource>(std::move(pcm)), loop);
    channel.setPitch(pitch);
    channel.setGain(gain, pan);
    std::lock_guard lk(a.m);
    if (a.effects.size() >= kMaxEffects) a.effects.pop_front();
    a.effects.push_back(std::move(channel));
}

void Audio::stopAllEffects() {
    impl_->trace.emit("effect", {{"action", std::string("stop")}});
    // Declared before the lock, so it is destroyed after the lock is released and the channels are
    // not freed while the mixing thread waits.
    std::deque<audio::Channel> stopped;
    std::lock_guard lk(impl_->m);
    stopped.swap(impl_->effects);
}

int Audio::play(const std::string& file, bool loop, float volume) {
    Impl& a = *impl_;
    const std::string path = a.files.fullPathForFilename(file);
    auto decoder = path.empty() ? nullptr : audio::Mp3Decoder::open(path);
    // Ids count upwards and are not reused after a stop; a failed start uses none up, but is still
    // traced with kInvalidId.
    const int id = decoder ? a.nextId++ : kInvalidId;
    a.traceVoice("start", id, file, 0.0);
    if (!decoder) return kInvalidId;
    auto length = std::make_shared<std::atomic<int64_t>>(decoder->statedLength());
    // When the file does not state its length, the probe measures it while playback begins, so
    // duration may read -1 for a while.
    if (length->load() < 0) a.probe.measure(path, length);
    audio::Channel channel(std::move(decoder), loop);
    channel.setGain(unitOr(volume, 1.0f));
    std::lock_guard lk(a.m);
    a.voices.emplace(id, Impl::Voice{file, std::move(channel), std::move(length), nullptr});
    return id;
}

// Can follow play in the same UI task without missing the finish, since that is delivered by a
// later task on the same thread. An unknown id is ignored.
void Audio::setFinishHandler(int id, FinishHandler handler) {
    std::lock_guard lk(impl_->m);
    if (auto it = impl_->voices.find(id); it != impl_->voices.end())
        it->second.onFinish = std::move(handler);
}

// A voice that has ended still reads as Playing until its finish is delivered.
Audio::State Audio::state(int id) const {
    return impl_->readVoice(
        id, [](const Impl::Voice& v) { return v.paused ? State::Paused : State::Playing; },
        State::Error);
}

void Audio::pause(int id) {
    // exchange returns the old flag, so only a voice that was not paused reports a change.
    impl_->changeVoice(id, "pause", [](Impl::Voice& v) { return !std::exchange(v.paused, true); });
}

void Audio::resume(int id) {
    impl_->changeVoice(id, "resume", [](Impl::Voice& v) { return std::exchange(v.paused, false); });
}

// The voice is erased with its handler, so a stopped voice does not report a finish, even one
// already queued. It is moved out first, so it is destroyed outside the lock.
void Audio::stop(int id) {
    Impl& a = *impl_;
    std::optional<Impl::Voice> stopped;
    {
        std::lock_guard lk(a.m);
        auto it = a.voices.find(id);
        if (it == a.voices.end()) return;
        stopped.emplace(std::move(it->second));
        a.voices.erase(it);
    }
    a.traceVoice("stop", id, stopped->file, stopped->position());
}

void Audio::stopAll() {
    Impl& a = *impl_;
    std::map<int, Impl::Voice> stopped;
    {
        std::lock_guard lk(a.m);
        stopped.swap(a.voices);
    }
    for (const auto& [id, voice] : stopped) a.traceVoice("stop", id, voice.file, voice.position());
}

// Gives -1 both for an unknown id and for a length not yet known.
float Audio::duration(int id) const {
    return float(impl_->readVoice(
        id, [](const Impl::Voice& v) { return v.duration(); }, -1.0));
}

float Audio::currentTime(int id) const {
    return float(impl_->readVoice(
        id, [](const Impl::Voice& v) { return v.position(); }, -1.0));
}

bool Audio::setCurrentTime(int id, float seconds) {
    if (!std::isfinite(seconds)) return false;
    return impl_->changeVoice(id, "seek", [seconds](Impl::Voice& v) {
        // With a duration of 10 s, a request for 12 goes to 10 and one for -3 goes to 0. While the
        // length is unknown there is no upper limit.
        double t = std::max(0.0, double(seconds));
        if (const double d = v.duration(); d >= 0) t = std::min(t, d);
        if (!v.channel.seek(std::llround(t * v.channel.rate()))) return false;
        v.ended = false;  // a finish on its way no longer holds
        return true;
    });
}

void Audio::advance(double seconds) {
    Impl& a = *impl_;
    // With a real device the callback does the mixing, so virtual time must not draw samples as
    // well.
    if (a.output || !std::isfinite(seconds) || seconds <= 0) return;
    // Lengths being measured become known within the first frame of virtual time.
    a.probe.waitIdle();
    a.virtualClock += seconds;
    // Rounds the running total, not each step, so fractions are not lost. Steps worth 100.4 frames
    // reach 100, 201, 301, 402 and 502, where rounding each step would reach only 500 after five.
    const int64_t target = std::llround(a.virtualClock * audio::kOutputRate);
    int64_t remaining = target - a.virtualFrames;
    // Updated before the silence check, so time passed in silence is not mixed later as a backlog.
    a.virtualFrames = target;
    if (a.silent()) return;  // most frames: nothing to mix
    // A span of 2500 frames is mixed as 1024, 1024 and 452; the rest is skipped once nothing is
    // left playing.
    while (remaining > 0) {
        const size_t n = size_t(std::min<int64_t>(remaining, kMixBlock));
        if (!render(a.block.data(), n)) break;
        remaining -= int64_t(n);
    }
}

bool Audio::render(float* out, size_t frames) {
    // Mixing adds to the buffer, so it has to start at zero, two samples per frame. With a real
    // device the caller gets this silence and false.
    std::fill_n(out, frames * 2, 0.0f);
    return !impl_->output && impl_->mix(out, frames);
}

}  // namespace plat
