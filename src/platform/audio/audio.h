#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace plat {

class Files;
class Trace;
class UiQueue;

// Background music, sound effects and voice tracks, decoded from mp3 and mixed by our own mixer
// onto the SDL audio device (window; a silent real-time device when there is no sound card) or a
// virtual device whose playback advances with the virtual clock (headless). Every call is made on
// the UI thread; finish handlers are called there.
class Audio {
  public:
    static constexpr int kInvalidId = -1;
    enum class State { Error = -1, Initialising = 0, Playing = 1, Paused = 2 };
    using FinishHandler = std::function<void(int id, const std::string& file)>;

    // virtualDevice: no sound card; playback advances only through advance().
    Audio(Files& files, Trace& trace, UiQueue& ui, bool virtualDevice);
    ~Audio();
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    // Background music: one track at a time.
    void preloadBackgroundMusic(const std::string& file);
    void playBackgroundMusic(const std::string& file, bool loop);
    void stopBackgroundMusic(bool releaseData = false);
    bool isBackgroundMusicPlaying() const;
    void setBackgroundMusicVolume(float volume);
    float backgroundMusicVolume() const;

    // Effects: several may overlap.
    void preloadEffect(const std::string& file);
    // pitch 0.25..4 scales the playback rate; pan -1..1; gain 0..1.
    void playEffect(const std::string& file, bool loop = false, float pitch = 1.0f,
                    float pan = 0.0f, float gain = 1.0f);
    void stopAllEffects();

    // Voice tracks by id. play returns kInvalidId for a missing or undecodable file.
    int play(const std::string& file, bool loop = false, float volume = 1.0f);
    // Called once when the track plays to its end (not for looping tracks, never after stop).
    void setFinishHandler(int id, FinishHandler handler);
    // Playing or Paused while the id lives; Error once it is stopped or finished, or unknown.
    State state(int id) const;
    void pause(int id);
    void resume(int id);
    void stop(int id);
    void stopAll();
    // Seconds; -1.0 until known (and for an unknown id).
    float duration(int id) const;
    float currentTime(int id) const;
    // Seeks a playing or paused track (clamped to its duration); false for an unknown id.
    bool setCurrentTime(int id, float seconds);

    // Virtual device: mixes `seconds` of playback (samples discarded); the frame loop calls it
    // every frame. Does nothing while an SDL device plays in real time.
    void advance(double seconds);
    // Virtual device: overwrites `out` with `frames` stereo frames at 44100 Hz of the mix, as
    // advance() makes and discards them, so that a headless run can listen. Returns whether
    // anything is still playing.
    bool render(float* out, size_t frames);

  private:
    struct Impl;
    std::shared_ptr<Impl> impl_;  // finish deliveries still queued hold it weakly
};

}  // namespace plat
