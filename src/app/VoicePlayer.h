#pragma once

#include <functional>
#include <string>

namespace plat {
class Label;
class Sprite;
}  // namespace plat
class SliderEx;

// Play modes, as stored under the "gameNNN_user_selected_play_type" settings keys. Any other
// stored value behaves as kPlayOnce.
enum PlayMode { kPlayOnce = 0, kRepeatItem = 1, kPlayNext = 2 };

// The voice control shared by the story players and the poem detail scene. It reads one voice
// track aloud and drives the scene's player bar:
//
//  - playVoice() starts the track (a track already there is not restarted); pauseVoice(),
//    resumeVoice(), stopVoice() act on it. onRun / onHalt (optional) follow the same steps, for
//    the story players' turning disc.
//  - tick(), called by the scene every 0.1 s, caches the track's duration once known and, unless
//    the user holds the slider, sets the slider to the position and the time label to
//    "mm:ss / mm:ss". The label stays empty until the duration is known.
//  - The slider's events: pressing or dragging holds the follow; releasing seeks to the released
//    percent (playing or paused) when the track and its duration are there; a cancelled drag
//    resumes the follow.
//  - togglePlay() is the play/pause control: after the track ended or was stopped it starts it
//    anew, otherwise it pauses or resumes it, and swaps the play/pause picture.
//  - When the track plays to its end: the play picture shows, slider 0, "00:00 / total", onHalt;
//    then by play mode: kRepeatItem → onRepeat(), kPlayNext → onNext(), otherwise nothing more.
//  - takeNavigation() is the one-shot guard of back / previous / next: true the first time only.
//
// A missing or undecodable track leaves no track: onRun still runs, slider and label stay at
// their start and togglePlay() does nothing. With the sound switch off at start (start(false))
// the grey play picture shows and nothing ever plays in that scene.
//
// Every path that leaves the scene while a track exists calls stopVoice() first (a stopped track
// never reports its end); the destructor also stops a track that is still there.
//
// Typical use in a scene's creation:
//   voice_ = std::make_unique<VoicePlayer>(
//       VoicePlayer::Controls{slider, timeLabel, playPause, "x_btn_play.png", "x_btn_pause.png",
//                             "x_btn_play_gary.png"},
//       "folder/track.mp3", settings().getInt("x_user_selected_play_type", 0));
//   voice_->onRepeat = [] { /* same item, new scene */ };
//   voice_->onNext = [] { /* next item, new scene */ };
//   voice_->start(GameUtil::isSoundOpen);
class VoicePlayer {
  public:
    struct Controls {
        SliderEx* slider = nullptr;
        plat::Label* timeLabel = nullptr;
        plat::Sprite* playPause = nullptr;
        std::string playPicture, pausePicture, greyPlayPicture;
    };

    VoicePlayer(Controls controls, std::string trackFile, int playMode);
    ~VoicePlayer();
    VoicePlayer(const VoicePlayer&) = delete;
    VoicePlayer& operator=(const VoicePlayer&) = delete;

    std::function<void()> onRun, onHalt, onRepeat, onNext;

    // Plays at once when the sound switch is on; otherwise shows the grey play picture.
    void start(bool soundOn);

    void playVoice();
    void pauseVoice();
    void resumeVoice();
    void stopVoice();
    void togglePlay();
    void tick();
    bool takeNavigation();
    void updateTimeLabel(float current, float total);

    int voiceId() const { return voiceId_; }
    bool voiceStopped() const { return voiceStopped_; }
    bool progressFollows() const { return progressFollows_; }
    float duration() const { return duration_; }
    int playMode() const { return playMode_; }

    // "mm:ss / mm:ss": whole seconds, hours dropped, two digits each; negatives count as 0.
    static std::string timeText(float current, float total);
    // 1-based wrap over count items: after count comes 1, before 1 comes count.
    static int nextOf(int id, int count) { return id >= count ? 1 : id + 1; }
    static int previousOf(int id, int count) { return id < 2 ? count : id - 1; }

  private:
    void listenToSlider();
    void trackEnded();
    void showPicture(const std::string& file);

    Controls controls_;
    std::string trackFile_;
    int playMode_;
    int voiceId_;
    float duration_;
    bool progressFollows_ = true, voiceStopped_ = false, navigationEnabled_ = true;
};
