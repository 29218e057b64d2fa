#include "platform/audio/sdl_output.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "platform/audio/channel.h"

namespace plat::audio {

namespace {

// Starts SDL's audio with the given driver (nullptr: SDL's choice, which the environment may set).
bool initAudio(const char* driver) {
    if (!driver) return SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, driver, SDL_HINT_OVERRIDE);
    const bool ok = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    return ok;
}

}  // namespace

std::unique_ptr<SdlOutput> SdlOutput::open(Mix mix) {
    if (auto output = openOn(nullptr, mix)) return output;
    // No sound card: SDL's silent device still consumes samples in real time.
    return openOn("dummy", std::move(mix));
}

std::unique_ptr<SdlOutput> SdlOutput::openOn(const char* driver, Mix mix) {
    if (!initAudio(driver)) return nullptr;
    std::unique_ptr<SdlOutput> output(new SdlOutput(std::move(mix)));
    SDL_AudioSpec want{};
    want.freq = kOutputRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &SdlOutput::fill;
    want.userdata = output.get();
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to whatever the card takes.
    output->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (output->device_ == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    SDL_PauseAudioDevice(output->device_, 0);
    return output;
}

SdlOutput::~SdlOutput() {
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlOutput::fill(void* self, uint8_t* stream, int bytes) {
    auto* out = reinterpret_cast<float*>(stream);
    const size_t samples = size_t(bytes) / sizeof(float);
    std::memset(stream, 0, size_t(bytes));
    static_cast<SdlOutput*>(self)->mix_(out, samples / 2);
    for (size_t i = 0; i < samples; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace plat::audio
