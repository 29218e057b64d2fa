#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/audio/mp3_decoder.h"
#include "platform/core/ui_queue.h"
#include "platform/harness/trace.h"
#include "platform/storage/files.h"

namespace {

namespace fs = std::filesystem;

// A three-minute voice track as the app ships them (22050 Hz mono), made once with sox and lame.
struct Track {
    fs::path dir = fs::temp_directory_path() / ("plimo_audio_bench_" + std::to_string(::getpid()));
    fs::path file = dir / "voice.mp3";
    bool made = false;
    Track() {
        fs::create_directories(dir);
        const std::string make = "cd '" + dir.string() +
                                 "' && sox -n -r 22050 -c 1 voice.wav synth 180 sine 200-3000 && "
                                 "lame --quiet voice.wav voice.mp3 && rm voice.wav";
        made = std::system(make.c_str()) == 0;
    }
    ~Track() { fs::remove_all(dir); }
};

const Track& track() {
    static const Track t;
    return t;
}

// The audio players on the virtual device, with the bench track's folder as assets.
struct VirtualAudio {
    plat::Files files;
    plat::Trace trace{[] { return 0.0; }};
    plat::UiQueue ui;
    plat::Audio audio{withTrackFolder(files), trace, ui, true};

    static plat::Files& withTrackFolder(plat::Files& f) {
        f.addSearchPath(track().dir.string());
        return f;
    }
};

// From play() to the first block of mixed samples (goal: under 50 ms).
void BM_VoiceStartToFirstSample(benchmark::State& state) {
    if (!track().made) return state.SkipWithError("sox and lame are needed");
    VirtualAudio va;
    plat::Audio& audio = va.audio;
    std::vector<float> out(256 * 2);
    for (auto _ : state) {
        const int id = audio.play("voice.mp3");
        audio.render(out.data(), 256);
        benchmark::DoNotOptimize(out.data());
        state.PauseTiming();
        audio.stop(id);
        va.trace.clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_VoiceStartToFirstSample)->Unit(benchmark::kMillisecond);

// Whole-file decoding through libmpg123 to float samples.
void BM_DecodeTrack(benchmark::State& state) {
    if (!track().made) return state.SkipWithError("sox and lame are needed");
    std::vector<float> block(8192);
    int64_t frames = 0;
    for (auto _ : state) {
        auto decoder = plat::audio::Mp3Decoder::open(track().file.string());
        while (size_t got = decoder->read(block.data(), block.size())) frames += int64_t(got);
        benchmark::DoNotOptimize(block.data());
    }
    state.counters["audio_s_per_s"] =
        benchmark::Counter(double(frames) / 22050, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DecodeTrack)->Unit(benchmark::kMillisecond)->UseRealTime();

// The mpg123 command-line decoder on the same file, for comparison with BM_DecodeTrack.
void BM_DecodeTrackWithMpg123Command(benchmark::State& state) {
    if (!track().made) return state.SkipWithError("sox and lame are needed");
    const std::string command = "mpg123 -q -s '" + track().file.string() + "' > /dev/null";
    for (auto _ : state)
        if (std::system(command.c_str()) != 0) return state.SkipWithError("mpg123 failed");
    state.counters["audio_s_per_s"] =
        benchmark::Counter(180.0 * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DecodeTrackWithMpg123Command)->Unit(benchmark::kMillisecond)->UseRealTime();

// Mixing one playing voice track: the cost of one second of output.
void BM_MixOneSecondOfVoice(benchmark::State& state) {
    if (!track().made) return state.SkipWithError("sox and lame are needed");
    VirtualAudio va;
    plat::Audio& audio = va.audio;
    audio.play("voice.mp3", /*loop=*/true);
    std::vector<float> out(1024 * 2);
    for (auto _ : state) {
        for (int i = 0; i < 44100 / 1024; ++i) audio.render(out.data(), 1024);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_MixOneSecondOfVoice)->Unit(benchmark::kMicrosecond);

}  // namespace
