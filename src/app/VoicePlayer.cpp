/*
 * Plays one track and mirrors its state in a slider, a time label and a play/pause picture. The
 * track id ties the steps together: playVoice() obtains it, pausing, resuming, ticking and seeking
 * reach the audio engine only while it is valid, and stopping or reaching the end clears it. The
 * stopped flag then tells togglePlay() to start afresh. Dragging and tick() share another flag
 * that decides which of them moves the slider.
 */
#include "app/VoicePlayer.h"

#include <algorithm>
#include <cstdio>

#include "app/SliderEx.h"
#include "platform/audio/audio.h"
#include "platform/core/label.h"
#include "platform/core/sprite.h"
#include "platform/engine.h"

using plat::Audio;

namespace {

int normalisedPlayMode(int stored) {
    return stored == kRepeatItem || stored == kPlayNext ? stored : kPlayOnce;
}

void run(const std::function<void()>& hook) {
    if (hook) hook();
}

}  // namespace

VoicePlayer::VoicePlayer(Controls controls, std::string trackFile, int playMode)
    : controls_(std::move(controls)),
      trackFile_(std::move(trackFile)),
      playMode_(normalisedPlayMode(playMode)),
      voiceId_(Audio::kInvalidId),
      duration_(-1.0f) {
    listenToSlider();
}

VoicePlayer::~VoicePlayer() {
    // The audio engine is reached through the engine, so the stop is skipped when the engine no
    // longer exists.
    if (voiceId_ != Audio::kInvalidId && plat::Engine::exists()) plat::audio().stop(voiceId_);
}

void VoicePlayer::start(bool soundOn) {
    if (soundOn)
        playVoice();
    else
        showPicture(controls_.greyPlayPicture);
}

void VoicePlayer::playVoice() {
    // A track that already has an id is kept, so a second call never overlaps two voices; it still
    // renews the handler and runs onRun.
    if (voiceId_ == Audio::kInvalidId) voiceId_ = plat::audio().play(trackFile_, false, 1.0f);
    if (voiceId_ != Audio::kInvalidId) {
        voiceStopped_ = false;
        plat::audio().setFinishHandler(voiceId_, [this](int, const std::string&) { trackEnded(); });
    }
    run(onRun);
}

void VoicePlayer::pauseVoice() {
    if (voiceId_ != Audio::kInvalidId) plat::audio().pause(voiceId_);
    run(onHalt);
}

void VoicePlayer::resumeVoice() {
    if (voiceId_ != Audio::kInvalidId) plat::audio().resume(voiceId_);
    run(onRun);
}

void VoicePlayer::stopVoice() {
    if (voiceId_ != Audio::kInvalidId) {
        // This flag, not the cleared id, is what lets togglePlay() start the track again.
        voiceStopped_ = true;
        plat::audio().stop(voiceId_);
        voiceId_ = Audio::kInvalidId;
    }
    run(onHalt);
}

void VoicePlayer::togglePlay() {
    // Must come before the id check: a stopped or ended track has no id and would return there.
    if (voiceStopped_) {
        playVoice();
        showPicture(controls_.pausePicture);
        return;
    }
    if (voiceId_ == Audio::kInvalidId) return;
    switch (plat::audio().state(voiceId_)) {
        case Audio::State::Playing:
            pauseVoice();
            showPicture(controls_.playPicture);
            break;
        case Audio::State::Paused:
            resumeVoice();
            showPicture(controls_.pausePicture);
            break;
        default:
            break;
    }
}

void VoicePlayer::tick() {
    if (voiceId_ == Audio::kInvalidId) return;
    // Asked again on each tick while unknown (it starts at -1), then kept, also for a replay of
    // the same file.
    if (duration_ <= 0) duration_ = plat::audio().duration(voiceId_);
    if (duration_ <= 0) return;
    const float t = plat::audio().currentTime(voiceId_);
    if (!progressFollows_) return;
    if (controls_.slider) controls_.slider->setRatio(t / duration_);
    updateTimeLabel(t, duration_);
}

bool VoicePlayer::takeNavigation() {
    const bool was = navigationEnabled_;
    navigationEnabled_ = false;
    return was;
}

void VoicePlayer::updateTimeLabel(float current, float total) {
    if (controls_.timeLabel) controls_.timeLabel->setString(timeText(current, total));
}

std::string VoicePlayer::timeText(float current, float total) {
    auto clock = [](float seconds) {
        // Fractions are cut off and hours dropped: 3725.9 becomes 3725, which shows as "02:05".
        const long s = seconds > 0 ? static_cast<long>(seconds) : 0;
        char text[16];
        std::snprintf(text, sizeof text, "%02ld:%02ld", (s % 3600) / 60, s % 60);
        return std::string(text);
    };
    return clock(current) + " / " + clock(total);
}

void VoicePlayer::listenToSlider() {
    if (!controls_.slider) return;
    controls_.slider->addEventListener([this](plat::Widget*, plat::SliderEventType type) {
        switch (type) {
            case plat::SliderEventType::PercentChanged:
            case plat::SliderEventType::SlideBallDown:
                progressFollows_ = false;
                break;
            case plat::SliderEventType::SlideBallUp:
                if (voiceId_ != Audio::kInvalidId && duration_ > 0) {
                    // Percent 25 of an 80 s track seeks to 20 s.
                    const float p = std::clamp(controls_.slider->getPercent() / 100.0f, 0.0f, 1.0f);
                    plat::audio().setCurrentTime(voiceId_, duration_ * p);
                }
                progressFollows_ = true;
                break;
            case plat::SliderEventType::SlideBallCancel:
                // No seek here, so the next tick with a known duration puts the slider back at the
                // playing position.
                progressFollows_ = true;
                break;
        }
    });
}

void VoicePlayer::trackEnded() {
    // The state is reset before any hook runs, so a hook that calls playVoice() gets a new track.
    voiceStopped_ = true;
    voiceId_ = Audio::kInvalidId;
    showPicture(controls_.playPicture);
    if (controls_.slider) controls_.slider->setRatio(0);
    // If no tick learned the duration it is still -1, and the label reads "00:00 / 00:00".
    updateTimeLabel(0, duration_);
    run(onHalt);
    if (playMode_ == kPlayNext)
        run(onNext);
    else if (playMode_ == kRepeatItem)
        run(onRepeat);
}

void VoicePlayer::showPicture(const std::string& file) {
    if (controls_.playPause) controls_.playPause->setTexture(file);
}
