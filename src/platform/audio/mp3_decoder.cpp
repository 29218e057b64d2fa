/*
 * Decodes mp3 files to float samples through libmpg123, either streamed in pieces or loaded whole.
 * open lets the first frame choose rate and channel count, then pins the handle to that format, so
 * read can rely on one frame size for the whole stream. decodeFile is built on open and read, and
 * collects the pieces into one sample block up to a time limit.
 */
#include "platform/audio/mp3_decoder.h"

#include <mpg123.h>

#include <algorithm>
#include <mutex>

namespace plat::audio {

namespace {

void initLibrary() {
    static std::once_flag once;
    std::call_once(once, [] { mpg123_init(); });
}

// Float output at any rate the library knows, mono or stereo, so the first frame decides.
void allowEveryFloatFormat(mpg123_handle* mh) {
    const long* rates = nullptr;
    size_t count = 0;
    mpg123_rates(&rates, &count);
    mpg123_format_none(mh);
    for (size_t i = 0; i < count; ++i)
        mpg123_format(mh, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32);
}

}  // namespace

std::unique_ptr<Mp3Decoder> Mp3Decoder::open(const std::string& path) {
    initLibrary();
    mpg123_handle* mh = mpg123_new(nullptr, nullptr);
    if (!mh) return nullptr;
    // The decoder owns the handle from here on, so the early return below also closes and deletes
    // it.
    std::unique_ptr<Mp3Decoder> decoder(new Mp3Decoder(mh));
    mpg123_param(mh, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_GAPLESS, 0);
    allowEveryFloatFormat(mh);
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    if (mpg123_open(mh, path.c_str()) != MPG123_OK ||
        mpg123_getformat(mh, &rate, &channels, &encoding) != MPG123_OK || rate <= 0 ||
        channels < 1 || channels > 2)
        return nullptr;
    // Later frames of another rate or channel count are converted to the first frame's format.
    mpg123_format_none(mh);
    mpg123_format(mh, rate, channels, MPG123_ENC_FLOAT_32);
    decoder->rate_ = int(rate);
    decoder->channels_ = channels;
    return decoder;
}

Mp3Decoder::~Mp3Decoder() {
    mpg123_close(mh_);
    mpg123_delete(mh_);
}

size_t Mp3Decoder::read(float* out, size_t frames) {
    const size_t frameBytes = size_t(channels_) * sizeof(float);
    const size_t want = frames * frameBytes;
    auto* bytes = reinterpret_cast<unsigned char*>(out);
    size_t got = 0;
    // Counts successive reads without samples; two in a row end the loop, so repeated format
    // messages cannot keep it running.
    int idle = 0;
    while (got < want && idle < 2) {
        size_t done = 0;
        int rc = mpg123_read(mh_, bytes + got, want - got, &done);
        // Counted before the result code is checked, because a read that reports the end may still
        // have delivered samples.
        got += done;
        idle = done ? 0 : idle + 1;
        // A format message carries no samples; anything else but OK ends the stream.
        if (rc != MPG123_OK && rc != MPG123_NEW_FORMAT) break;
    }
    return got / frameBytes;
}

bool Mp3Decoder::seek(int64_t frame) {
    return frame >= 0 && mpg123_seek(mh_, off_t(frame), SEEK_SET) >= 0;
}

int64_t Mp3Decoder::statedLength() const {
    // An encoder delay is only known from the Info tag, which also holds the frame count.
    long delay = -1;
    if (mpg123_getstate(mh_, MPG123_ENC_DELAY, &delay, nullptr) != MPG123_OK || delay < 0)
        return -1;
    off_t length = mpg123_length(mh_);
    return length < 0 ? -1 : int64_t(length);
}

int64_t Mp3Decoder::scanLength() {
    if (mpg123_scan(mh_) != MPG123_OK) return -1;
    off_t length = mpg123_length(mh_);
    return length < 0 ? -1 : int64_t(length);
}

std::shared_ptr<const Pcm> decodeFile(const std::string& path, double maxSeconds) {
    auto decoder = Mp3Decoder::open(path);
    if (!decoder) return nullptr;
    auto pcm = std::make_shared<Pcm>();
    pcm->rate = decoder->rate();
    pcm->channels = decoder->channels();
    // Half a second at 44100 Hz allows 22050 frames, read as 8192, 8192 and 5666.
    const size_t maxFrames = size_t(std::max(0.0, maxSeconds) * pcm->rate);
    const size_t chunk = 8192;
    size_t frames = 0;
    while (frames < maxFrames) {
        const size_t want = std::min(chunk, maxFrames - frames);
        pcm->samples.resize((frames + want) * pcm->channels);
        const size_t got = decoder->read(pcm->samples.data() + frames * pcm->channels, want);
        frames += got;
        if (got < want) break;
    }
    // The buffer was grown by the amount asked for, so a short last read leaves a tail to cut off.
    pcm->samples.resize(frames * pcm->channels);
    pcm->samples.shrink_to_fit();
    return frames ? pcm : nullptr;
}

}  // namespace plat::audio
