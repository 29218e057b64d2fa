#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace plat::audio {

// The sound card through SDL: 44100 Hz stereo float, filled by `mix` on SDL's audio thread.
class SdlOutput {
  public:
    // `mix` adds `frames` stereo frames to a zeroed buffer.
    using Mix = std::function<void(float* out, size_t frames)>;

    // The default device, else SDL's silent one; nullptr when neither opens.
    static std::unique_ptr<SdlOutput> open(Mix mix);
    ~SdlOutput();  // stops the audio thread before returning
    SdlOutput(const SdlOutput&) = delete;
    SdlOutput& operator=(const SdlOutput&) = delete;

  private:
    explicit SdlOutput(Mix mix) : mix_(std::move(mix)) {}
    static std::unique_ptr<SdlOutput> openOn(const char* driver, Mix mix);
    static void fill(void* self, uint8_t* stream, int bytes);

    Mix mix_;
    uint32_t device_ = 0;
};

}  // namespace plat::audio
