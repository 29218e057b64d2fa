/*
 * Checks playback of voices, music and effects through plat::Audio, and its decoder and channel
 * directly, on tracks generated with sox and lame. In the AudioTest fixture the device is virtual:
 * advance() moves time on, a track that ends queues its finish on the UI queue, and draining that
 * queue calls the handler. wait() does both for each step, while tests that call advance() alone
 * look at the gap between the end of a track and its finish. What was heard is measured by
 * rendering the mix, what was done by reading the trace. The SDL test runs against real time
 * instead.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/audio/channel.h"
#include "platform/audio/mp3_decoder.h"
#include "platform/core/ui_queue.h"
#include "platform/harness/trace.h"
#include "platform/storage/files.h"

namespace {

namespace fs = std::filesystem;
using plat::Audio;

// Tracks made once for every test here, with sox and lame; removed when the tests end.
struct Tracks {
    fs::path dir;
    ~Tracks() { fs::remove_all(dir); }
};

fs::path tracksDir() {
    // The first call builds the tracks and later calls return the same folder, so fixture and
    // plain tests can both ask for it. The object is destroyed at program exit, which removes the
    // folder.
    static const Tracks tracks{[] {
        // The process id keeps test programs running at the same time out of each other's folder.
        fs::path d = fs::temp_directory_path() / ("plimo_audio_" + std::to_string(::getpid()));
        fs::create_directories(d);
        // The steps are chained with &&, so one failure gives a nonzero status and skips the rest.
        // As cd comes first, the final rm can only reach wav files in this folder. truncated.mp3
        // keeps 6000 bytes, about 1.5 s at 32 kb/s, and picture.mp3 is really a PNG image.
        const std::string make = "cd '" + d.string() +
                                 "' && "
                                 // 22050 Hz mono at 32 kb/s carries no Info tag: length measured
                                 "sox -n -r 22050 -c 1 voice.wav synth 3 sine 440 && "
                                 "lame --quiet voice.wav voice.mp3 && "
                                 // 44100 Hz stereo with an Info tag: length stated
                                 "sox -n -r 44100 -c 2 tagged.wav synth 2 sine 440 && "
                                 "lame --quiet tagged.wav tagged.mp3 && "
                                 "sox -n -r 8000 -c 1 long.wav synth 180 sine 300 && "
                                 "lame --quiet long.wav long.mp3 && "
                                 "sox -n -r 22050 -c 1 chirp.wav synth 3 sine 200-3000 && "
                                 "lame --quiet chirp.wav chirp.mp3 && "
                                 "sox -n -r 44100 -c 1 tone.wav synth 1 sine 1000 gain -6 && "
                                 "lame --quiet -b 128 tone.wav tone.mp3 && "
                                 "sox -n -r 44100 -c 1 short.wav synth 0.3 sine 440 && "
                                 "lame --quiet short.wav short.mp3 && "
                                 "head -c 6000 voice.mp3 > truncated.mp3 && "
                                 ": > empty.mp3 && "
                                 "sox voice.wav -n spectrogram -o picture.mp3 && rm -f *.wav";
        // EXPECT rather than ASSERT, because ASSERT needs a function returning void and this
        // lambda returns the folder.
        EXPECT_EQ(std::system(make.c_str()), 0) << "sox and lame are needed for these tests";
        // A fixed seed gives the same garbage bytes on every run, so a failure can be repeated.
        std::mt19937 random(7);
        std::ofstream garbage(d / "garbage.mp3", std::ios::binary);
        for (int i = 0; i < 65536; ++i) garbage.put(char(random()));
        return d;
    }()};
    return tracks.dir;
}

struct Level {
    double left = 0;
    double right = 0;
};

class AudioTest : public ::testing::Test {
  protected:
    // Lets the tests name a track by its bare file name.
    AudioTest() { files.addSearchPath(tracksDir().string()); }

    // Frame loop of the headless engine: advance the audio, then drain the UI queue.
    void wait(double seconds) {
        // Rounding gives a whole number of 25 ms steps, for example 118 for 2.95 s, where
        // truncating could lose one to floating-point error. The clock moves first, so that events
        // traced during a step carry the time of its end.
        for (long n = std::lround(seconds / 0.025); n > 0; --n) {
            clock += 0.025;
            audio.advance(0.025);
            ui.drain();
        }
    }

    // Root mean square of the mix over `frames`, after `skip` frames let the decoders settle.
    Level level(size_t frames = 4096, size_t skip = 2048) {
        // The mix is interleaved stereo, so frame i has its left sample at 2 * i and its right one
        // at 2 * i + 1. With the defaults 6144 frames are rendered and the last 4096 measured.
        std::vector<float> out((skip + frames) * 2);
        audio.render(out.data(), skip + frames);
        Level l;
        for (size_t i = skip; i < skip + frames; ++i) {
            l.left += out[2 * i] * out[2 * i];
            l.right += out[2 * i + 1] * out[2 * i + 1];
        }
        return {std::sqrt(l.left / double(frames)), std::sqrt(l.right / double(frames))};
    }

    std::vector<std::string> voiceActions() const {
        std::vector<std::string> actions;
        for (const auto& e : trace.events("voice")) actions.push_back(e.get("action"));
        return actions;
    }

    // Counts the finishes of `id`.
    int* countFinishes(int id) {
        // The handler keeps a pointer to its counter. A deque leaves existing elements in place
        // when it grows at the end; a vector could move them and leave that pointer dangling.
        auto* count = &finishes.emplace_back(0);
        audio.setFinishHandler(id, [count](int, const std::string&) { ++*count; });
        return count;
    }

    double clock = 0;
    plat::Files files;
    plat::Trace trace{[this] { return clock; }};
    plat::UiQueue ui;
    // Declared after the files, trace and queue it is given, so it is built after them and
    // destroyed before them.
    Audio audio{files, trace, ui, /*virtualDevice=*/true};
    std::deque<int> finishes;
};

TEST_F(AudioTest, DurationAndPositionFollowTheVirtualClock) {
    struct Case {
        const char* file;
        double duration;
        bool statedAtOnce;
    };
    for (const Case& c : {Case{"voice.mp3", 3.0, false}, Case{"tagged.mp3", 2.0, true}}) {
        SCOPED_TRACE(c.file);
        const int id = audio.play(c.file);
        ASSERT_NE(id, Audio::kInvalidId);
        EXPECT_EQ(audio.state(id), Audio::State::Playing);
        EXPECT_EQ(audio.currentTime(id), 0.0f);
        // A length stated in the file is known right after play(). The untagged file is checked
        // only after the first step, and more loosely, as its measured length includes the
        // encoder's padding.
        if (c.statedAtOnce) {
            EXPECT_NEAR(audio.duration(id), c.duration, 0.001);
        }
        wait(0.025);
        EXPECT_NEAR(audio.duration(id), c.duration, 0.1);
        wait(1.0);
        EXPECT_NEAR(audio.currentTime(id), 1.025, 0.001);
        audio.stop(id);
    }
}

TEST_F(AudioTest, IdsCountUpFromZero) {
    EXPECT_EQ(audio.play("voice.mp3"), 0);
    // A failed play() uses up no id: the next track gets 1, not 2.
    EXPECT_EQ(audio.play("missing.mp3"), Audio::kInvalidId);
    EXPECT_EQ(audio.play("tagged.mp3"), 1);
}

TEST_F(AudioTest, FinishIsCalledOnceOnTheUiThreadAtTheEnd) {
    const int id = audio.play("voice.mp3");
    std::vector<std::pair<int, std::string>> calls;
    audio.setFinishHandler(id, [&](int i, const std::string& f) { calls.emplace_back(i, f); });
    wait(2.95);
    EXPECT_TRUE(calls.empty());
    // Reaches 3.15 s, past the end at about 3.056 s. Without a drain the handler must not have run
    // yet.
    audio.advance(0.2);  // ends here, delivered by the next drain
    EXPECT_TRUE(calls.empty());
    ui.drain();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], std::make_pair(id, std::string("voice.mp3")));
    // Once the finish is delivered the id is dead and answers like one that was never valid.
    EXPECT_EQ(audio.state(id), Audio::State::Error);
    EXPECT_EQ(audio.duration(id), -1.0f);
    wait(4.0);
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_EQ(voiceActions(), (std::vector<std::string>{"start", "finish"}));
    // The end lies beyond the 3 s of sound because the padding is played too: 3.056 s at 22050 Hz
    // is 67392 samples, or 117 MP3 frames of 576.
    EXPECT_NEAR(std::stod(trace.events("voice")[1].get("position")), 3.056, 0.01);
}

TEST_F(AudioTest, StoppedTrackNeverFinishes) {
    const int whilePlaying = audio.play("voice.mp3");
    const int afterTheEnd = audio.play("voice.mp3");
    int* first = countFinishes(whilePlaying);
    int* second = countFinishes(afterTheEnd);
    wait(1.0);
    audio.stop(whilePlaying);
    // Takes the second track to 3.5 s, beyond its end, with no drain. The stop that follows must
    // cancel the finish already in the queue.
    audio.advance(2.5);  // the second has ended, its finish still queued
    audio.stop(afterTheEnd);
    wait(2.0);
    EXPECT_EQ(*first, 0);
    EXPECT_EQ(*second, 0);
    // The second track shows "stop" and no "finish" although it had reached its end, so a finish
    // is traced on delivery, not when the sound runs out.
    EXPECT_EQ(voiceActions(), (std::vector<std::string>{"start", "start", "stop", "stop"}));
}

TEST_F(AudioTest, SeekingBackBeforeTheFinishIsDeliveredPlaysOnAndFinishesOnce) {
    const int id = audio.play("voice.mp3");
    int* count = countFinishes(id);
    // The track has ended and its finish is queued when the seek takes it back to 1 s. The next
    // drain must ignore that stale finish; the real one comes when the position passes 3.056 s
    // again, within the last wait.
    audio.advance(3.2);
    ASSERT_TRUE(audio.setCurrentTime(id, 1.0f));
    wait(1.0);
    EXPECT_EQ(*count, 0);
    EXPECT_EQ(audio.state(id), Audio::State::Playing);
    wait(1.5);
    EXPECT_EQ(*count, 1);
}

TEST_F(AudioTest, LoopingTrackPlaysOnWithoutFinishing) {
    const int id = audio.play("voice.mp3", /*loop=*/true);
    int* count = countFinishes(id);
    wait(7.0);
    EXPECT_EQ(*count, 0);
    EXPECT_EQ(audio.state(id), Audio::State::Playing);
    // Two full passes of 3.056 s take 6.112 s, leaving the position at about 0.888 s in the third.
    EXPECT_NEAR(audio.currentTime(id), 7.0 - 2 * audio.duration(id), 0.01);
}

TEST_F(AudioTest, ThreeMinuteTrackEndsAfterThreeVirtualMinutes) {
    const int id = audio.play("long.mp3");
    int* count = countFinishes(id);
    // 7180 steps of virtual time, so the test does not take three real minutes.
    wait(179.5);
    EXPECT_EQ(*count, 0);
    EXPECT_NEAR(audio.duration(id), 180.0, 0.2);
    EXPECT_NEAR(audio.currentTime(id), 179.5, 0.01);
    // Ends at 180.5 s, beyond the longest duration the check above accepts, 180.2 s.
    wait(1.0);
    EXPECT_EQ(*count, 1);
}

TEST_F(AudioTest, SeekWhilePausedStaysPausedAndMovesThePosition) {
    const int id = audio.play("voice.mp3");
    int* count = countFinishes(id);
    wait(0.5);
    audio.pause(id);
    ASSERT_TRUE(audio.setCurrentTime(id, 2.0f));
    EXPECT_EQ(audio.state(id), Audio::State::Paused);
    EXPECT_NEAR(audio.currentTime(id), 2.0, 0.05);
    wait(1.0);
    EXPECT_NEAR(audio.currentTime(id), 2.0, 0.05);
    EXPECT_EQ(level().left, 0.0);
    audio.resume(id);
    wait(0.5);
    EXPECT_NEAR(audio.currentTime(id), 2.5, 0.05);
    // The stream itself moved: it ends one duration after the start, less what was skipped.
    wait(0.5);
    // The position is now 3.0 s, just short of the end at 3.056 s; the next 0.1 s passes it. Had
    // the seek changed only the reported position, the stream would still have more than a second
    // to play.
    EXPECT_EQ(*count, 0);
    wait(0.1);
    EXPECT_EQ(*count, 1);
    EXPECT_EQ(voiceActions(),
              (std::vector<std::string>{"start", "pause", "seek", "resume", "finish"}));
    EXPECT_NEAR(std::stod(trace.events("voice")[2].get("position")), 2.0, 0.001);
}

TEST_F(AudioTest, SeekTargetsAreClampedToTheTrack) {
    const int id = audio.play("voice.mp3");
    int* count = countFinishes(id);
    // The length of voice.mp3 is measured rather than stated, so one step is run before seeks are
    // clamped against it.
    wait(0.025);
    // NaN has no nearest valid position, so it is refused instead of clamped.
    EXPECT_FALSE(audio.setCurrentTime(id, std::nanf("")));
    EXPECT_TRUE(audio.setCurrentTime(id, -4.0f));
    EXPECT_EQ(audio.currentTime(id), 0.0f);
    // Clamped to the very end, where the track finishes through the normal path within the next
    // two steps.
    EXPECT_TRUE(audio.setCurrentTime(id, 600.0f));
    EXPECT_NEAR(audio.currentTime(id), audio.duration(id), 0.001);
    wait(0.05);
    EXPECT_EQ(*count, 1);
}

TEST_F(AudioTest, MissingFileGivesTheInvalidIdAndInertCalls) {
    const int id = audio.play("nowhere/missing.mp3");
    EXPECT_EQ(id, Audio::kInvalidId);
    EXPECT_EQ(audio.state(id), Audio::State::Error);
    EXPECT_EQ(audio.duration(id), -1.0f);
    EXPECT_EQ(audio.currentTime(id), -1.0f);
    EXPECT_FALSE(audio.setCurrentTime(id, 1.0f));
    audio.pause(id);
    audio.resume(id);
    audio.stop(id);
    audio.playEffect("missing.mp3");
    audio.playBackgroundMusic("missing.mp3", true);
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    const auto voice = trace.events("voice");
    // The failed play() leaves the one voice event; the seek, pause, resume and stop on the
    // invalid id add none, nor do the missing effect and music.
    ASSERT_EQ(voice.size(), 1u);
    EXPECT_EQ(voice[0].get("id"), "-1");
    EXPECT_EQ(voice[0].get("file"), "nowhere/missing.mp3");
}

TEST_F(AudioTest, BadFilesGiveTheInvalidIdOrATrackThatEnds) {
    struct Case {
        const char* file;
        bool playable;
    };
    for (const Case& c : {Case{"truncated.mp3", true}, Case{"garbage.mp3", false},
                          Case{"empty.mp3", false}, Case{"picture.mp3", false}}) {
        SCOPED_TRACE(c.file);
        const int id = audio.play(c.file);
        EXPECT_EQ(id != Audio::kInvalidId, c.playable);
        // Also runs for the invalid id, which setFinishHandler must accept without harm.
        int* count = countFinishes(id);
        audio.playEffect(c.file);
        audio.playBackgroundMusic(c.file, true);
        // Renders while voice, effect and music have all been tried with the same file, so bad
        // data from any of them would show up as NaN or infinity in the mix.
        const Level l = level();
        EXPECT_TRUE(std::isfinite(l.left) && std::isfinite(l.right));
        // Outlasts the roughly 1.5 s left in truncated.mp3, which has to end like a whole track.
        wait(3.0);
        if (c.playable) {
            EXPECT_EQ(*count, 1);
            EXPECT_LT(audio.duration(id), 3.0);
        }
        // Clears music and effects so that the next file is tested on its own.
        audio.stopBackgroundMusic(true);
        audio.stopAllEffects();
    }
}

TEST_F(AudioTest, MusicLoopsOrEndsAndStops) {
    audio.preloadBackgroundMusic("voice.mp3");
    audio.playBackgroundMusic("voice.mp3", /*loop=*/true);
    wait(7.0);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    // Still audible after 7 s, so the second and third passes really produce sound and not just a
    // playing state.
    EXPECT_GT(level().left, 0.1);
    audio.stopBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    EXPECT_EQ(level().left, 0.0);

    // The stopped track was kept and starts again from its beginning.
    audio.playBackgroundMusic("voice.mp3", /*loop=*/false);
    // Proves the restart from the beginning: resumed where it stopped, about 0.888 s in, the track
    // would be over before 2.9 s have passed. The next 0.3 s crosses the end.
    wait(2.9);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    wait(0.3);
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());

    const auto music = trace.events("music");
    // Play, stop and play: preloading and the natural end of the music leave no event.
    ASSERT_EQ(music.size(), 3u);
    EXPECT_EQ(music[0].get("action"), "play");
    EXPECT_EQ(music[0].get("loop"), "true");
    EXPECT_EQ(music[1].get("action"), "stop");
    EXPECT_EQ(music[1].get("file"), "voice.mp3");
    EXPECT_EQ(music[2].get("loop"), "false");
}

TEST_F(AudioTest, MusicVolumeScalesTheMixAndStaysWithinRange) {
    audio.playBackgroundMusic("tone.mp3", true);
    const double full = level().left;
    audio.setBackgroundMusicVolume(0.5f);
    // The volume scales samples linearly, so half the volume gives half the root mean square. The
    // 2 % margin covers measuring a different stretch of the tone.
    EXPECT_NEAR(level().left, full / 2, full * 0.02);
    audio.setBackgroundMusicVolume(7.0f);
    EXPECT_EQ(audio.backgroundMusicVolume(), 1.0f);
    EXPECT_NEAR(level().left, full, full * 0.02);
    audio.setBackgroundMusicVolume(-1.0f);
    EXPECT_EQ(audio.backgroundMusicVolume(), 0.0f);
    // The trace holds the clamped volume, not the -1 that was asked for.
    EXPECT_EQ(trace.events("music").back().get("volume"), "0");
}

TEST_F(AudioTest, EffectsOverlapPanAndStopTogether) {
    audio.preloadEffect("tone.mp3");
    audio.playEffect("tone.mp3");
    const double one = level().left;
    // A gain of -6 dB leaves a peak of about 0.5, and a sine's root mean square is its peak
    // divided by the square root of 2, here about 0.354.
    EXPECT_NEAR(one, 0.5 / std::sqrt(2.0), 0.03);
    audio.stopAllEffects();
    audio.playEffect("tone.mp3");
    audio.playEffect("tone.mp3");
    // Both effects start with no rendering in between, so their waves line up and the sum is
    // exactly twice as loud. Out of step they would partly cancel.
    EXPECT_NEAR(level().left, 2 * one, one * 0.02);
    audio.stopAllEffects();
    EXPECT_EQ(level().left, 0.0);
    audio.playEffect("tone.mp3", false, 1.0f, /*pan=*/-1.0f);
    const Level panned = level();
    // Panning fully left silences the right side and leaves the left at its normal level instead
    // of boosting it.
    EXPECT_NEAR(panned.left, one, one * 0.02);
    EXPECT_EQ(panned.right, 0.0);
    wait(1.0);
    EXPECT_EQ(level().left, 0.0);  // played once
    std::vector<std::string> traced;
    // Stop events carry no file, so they read as plain "stop". One call gives one event even with
    // two effects playing.
    for (const auto& e : trace.events("effect")) traced.push_back(e.get("action") + e.get("file"));
    EXPECT_EQ(traced, (std::vector<std::string>{"playtone.mp3", "stop", "playtone.mp3",
                                                "playtone.mp3", "stop", "playtone.mp3"}));
}

TEST_F(AudioTest, FinishQueuedWhenTheAudioGoesAwayIsDropped) {
    bool called = false;
    {
        // Shares the fixture's queue, which outlives it. The block ends with one finish queued,
        // and the drain after it must not call the handler of the destroyed object.
        Audio other(files, trace, ui, true);
        const int id = other.play("short.mp3");
        other.setFinishHandler(id, [&](int, const std::string&) { called = true; });
        other.advance(1.0);
        EXPECT_EQ(ui.pending(), 1u);
    }
    ui.drain();
    EXPECT_FALSE(called);
}

TEST(AudioDevice, SdlDevicePlaysInRealTimeAndFinishes) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    // The final 0 in the setenv call keeps a driver already chosen in the environment; the dummy
    // one, which needs no sound card, is the fallback.
    plat::Files files;
    files.addSearchPath(tracksDir().string());
    plat::Trace trace([] { return 0.0; });
    plat::UiQueue ui;
    Audio audio(files, trace, ui, /*virtualDevice=*/false);
    const int id = audio.play("short.mp3");
    int finished = 0;
    audio.setFinishHandler(id, [&](int, const std::string&) { ++finished; });
    // With a virtual device this would run far past the 0.3 s track. Here it must leave the
    // position to the device.
    audio.advance(10.0);  // the device keeps the time, not the frame loop
    EXPECT_LT(audio.currentTime(id), 0.3f);
    // A limit in real time makes a missing finish fail the test instead of hanging it.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!finished && std::chrono::steady_clock::now() < giveUp) {
        ui.drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(finished, 1);
}

TEST(Mp3Decoder, SeekLandsOnTheExactSample) {
    // The pitch of the chirp changes all the time, so a seek that is off by some samples gives
    // different values. A steady tone could match again one whole period away.
    const std::string path = (tracksDir() / "chirp.mp3").string();
    const auto whole = plat::audio::decodeFile(path, 60.0);
    ASSERT_TRUE(whole);
    // The track is mono, so frames and samples count alike. Even the last target leaves room for
    // the 2000 samples read: 60000 + 2000 is below the 66150 of 3 s at 22050 Hz.
    for (int64_t frame : {5000, 22050, 60000}) {
        SCOPED_TRACE(frame);
        auto decoder = plat::audio::Mp3Decoder::open(path);
        ASSERT_TRUE(decoder && decoder->seek(frame));
        std::vector<float> got(2000);
        ASSERT_EQ(decoder->read(got.data(), got.size()), got.size());
        // The first few hundred samples after a seek rebuild the decoder's state.
        float worst = 0;
        for (size_t i = 600; i < got.size(); ++i)
            worst = std::max(worst, std::fabs(got[i] - whole->samples[size_t(frame) + i]));
        EXPECT_LT(worst, 1e-4f);
    }
}

TEST(AudioChannel, ResamplesSpreadsMonoAndPans) {
    auto pcm = std::make_shared<plat::audio::Pcm>();
    pcm->rate = 22050;
    pcm->channels = 1;
    pcm->samples = {0.0f, 0.2f, 0.4f, 0.6f};
    plat::audio::Channel channel(std::make_unique<plat::audio::PcmSource>(pcm), false);
    // A pan to the right lowers the left side by that share and leaves the right alone: left 0.5 *
    // (1 - 0.5) = 0.25, right 0.5.
    channel.setGain(0.5f, /*pan=*/0.5f);
    std::vector<float> out(20, 0.0f);
    // Four source frames last eight output frames; the last one is held for its second half.
    ASSERT_EQ(channel.mixInto(out.data(), 10), 8u);
    // Every second value lies halfway between two source samples, as 0.1 between 0.0 and 0.2.
    // Output frame 3 is thus 0.3 before gain, 0.075 on the left and 0.15 on the right.
    const float expected[] = {0.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.6f};
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_NEAR(out[2 * i], 0.25f * expected[i], 1e-6) << i;
        EXPECT_NEAR(out[2 * i + 1], 0.5f * expected[i], 1e-6) << i;
    }
    EXPECT_TRUE(channel.ended());
    // Counted in source frames, so 4 and not the 8 frames written.
    EXPECT_EQ(channel.position(), 4.0);
}

TEST(AudioChannel, LoopWrapsAroundTheSource) {
    auto pcm = std::make_shared<plat::audio::Pcm>();
    // Source and output rates are equal, so samples pass through without interpolation and can be
    // compared exactly. Values beyond 1 also show that the channel does not clip.
    pcm->rate = plat::audio::kOutputRate;
    pcm->channels = 2;
    pcm->samples = {1, -1, 2, -2, 3, -3};
    plat::audio::Channel channel(std::make_unique<plat::audio::PcmSource>(pcm), true);
    std::vector<float> out(14, 0.0f);
    ASSERT_EQ(channel.mixInto(out.data(), 7), 7u);
    EXPECT_EQ(out, (std::vector<float>{1, -1, 2, -2, 3, -3, 1, -1, 2, -2, 3, -3, 1, -1}));
    EXPECT_FALSE(channel.ended());
    // Seven frames are two passes of three and one more; the position counts within the current
    // pass.
    EXPECT_EQ(channel.position(), 1.0);
}

}  // namespace
