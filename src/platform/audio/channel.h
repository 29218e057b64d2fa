#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/source.h"

namespace plat::audio {

constexpr int kOutputRate = 44100;

// One playing sound: reads its source, resamples it to the output rate by linear interpolation,
// spreads mono to both sides, applies gain and pan and adds the result to a stereo mix.
class Channel {
  public:
    Channel(std::unique_ptr<Source> source, bool loop);

    // gain 0..1; pan -1 (left) .. 1 (right); pitch scales the playback rate.
    void setGain(float gain, float pan = 0.0f);
    void setPitch(float pitch);

    // Adds up to `frames` stereo frames to `out`; returns the frames added (fewer once it ends).
    size_t mixInto(float* out, size_t frames);
    bool ended() const { return sourceEnded_ && size_t(head_) >= have_; }

    // Playback position in source frames.
    double position() const;
    bool seek(int64_t frame);
    int rate() const { return source_->rate(); }
    std::unique_ptr<Source> releaseSource() { return std::move(source_); }

  private:
    void fillAhead();
    bool readMore();

    std::unique_ptr<Source> source_;
    bool loop_;
    double step_;
    float left_ = 1.0f;
    float right_ = 1.0f;
    std::vector<float> buffer_;   // stereo frames from the source, window of the read head
    std::vector<float> scratch_;  // frames as the source delivers them
    size_t have_ = 0;             // frames in buffer_
    double head_ = 0;             // read head, in frames of buffer_
    int64_t bufferStart_ = 0;     // source frame of buffer_[0]
    bool sourceEnded_ = false;
};

}  // namespace plat::audio
