#pragma once

#include <memory>
#include <string>

#include "platform/audio/source.h"

struct mpg123_handle_struct;

namespace plat::audio {

// Streams float samples out of one mp3 file through libmpg123, at the file's own rate and
// channel count.
class Mp3Decoder : public Source {
  public:
    // nullptr when the file cannot be opened or holds no decodable mp3 frames.
    static std::unique_ptr<Mp3Decoder> open(const std::string& path);
    ~Mp3Decoder() override;
    Mp3Decoder(const Mp3Decoder&) = delete;
    Mp3Decoder& operator=(const Mp3Decoder&) = delete;

    int rate() const override { return rate_; }
    int channels() const override { return channels_; }
    size_t read(float* out, size_t frames) override;
    bool seek(int64_t frame) override;

    // Length in frames when the file's header states it exactly (an Info/Xing tag), else -1.
    int64_t statedLength() const;
    // Exact length in frames found by walking every frame header of the file; -1 on failure.
    int64_t scanLength();

  private:
    explicit Mp3Decoder(mpg123_handle_struct* mh) : mh_(mh) {}
    mpg123_handle_struct* mh_;
    int rate_ = 0;
    int channels_ = 0;
};

// Whole file decoded into memory, at most `maxSeconds` of it; nullptr when undecodable or empty.
std::shared_ptr<const Pcm> decodeFile(const std::string& path, double maxSeconds);

}  // namespace plat::audio
