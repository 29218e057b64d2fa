#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace plat::audio {

// A producer of interleaved float samples at its own rate and channel count.
class Source {
  public:
    virtual ~Source() = default;
    virtual int rate() const = 0;
    virtual int channels() const = 0;
    // Reads up to `frames` frames into `out`; returns the frames read, 0 at the end.
    virtual size_t read(float* out, size_t frames) = 0;
    // Moves the read position to `frame` (from the start); false when it cannot.
    virtual bool seek(int64_t frame) = 0;
};

// Decoded samples held in memory, shared by every channel that plays them.
struct Pcm {
    int rate = 0;
    int channels = 0;
    std::vector<float> samples;
    int64_t frames() const { return channels ? int64_t(samples.size()) / channels : 0; }
};

class PcmSource : public Source {
  public:
    explicit PcmSource(std::shared_ptr<const Pcm> pcm) : pcm_(std::move(pcm)) {}
    int rate() const override { return pcm_->rate; }
    int channels() const override { return pcm_->channels; }
    size_t read(float* out, size_t frames) override;
    bool seek(int64_t frame) override;

  private:
    std::shared_ptr<const Pcm> pcm_;
    int64_t cursor_ = 0;
};

}  // namespace plat::audio
