/*
 * Turns the samples of one source into stereo at the output rate and adds them to the caller's
 * mix. Before each output frame mixInto has fillAhead keep the read head and its successor in a
 * small window; fillAhead slides the window and calls readMore for the next block. A position is
 * the window's start plus a fractional head, so dropping frames shifts both and leaves the sum
 * unchanged. PcmSource serves such reads from shared memory through a cursor of its own.
 */
#include "platform/audio/channel.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace plat::audio {

namespace {

constexpr size_t kBlockFrames = 2048;
// One frame carried over from the previous block plus a block read behind it.
constexpr size_t kBufferFrames = kBlockFrames + 1;

float finiteOr(float value, float fallback) { return std::isfinite(value) ? value : fallback; }

}  // namespace

Channel::Channel(std::unique_ptr<Source> source, bool loop)
    : source_(std::move(source)),
      loop_(loop),
      step_(double(source_->rate()) / kOutputRate),
      buffer_(kBufferFrames * 2),
      scratch_(kBlockFrames * size_t(source_->channels())) {}

void Channel::setGain(float gain, float pan) {
    gain = std::clamp(finiteOr(gain, 1.0f), 0.0f, 1.0f);
    pan = std::clamp(finiteOr(pan, 0.0f), -1.0f, 1.0f);
    // Pan only turns down the far side: gain 1 and pan 0.5 give left 0.5 and right min(1, 1.5) =
    // 1.
    left_ = gain * std::min(1.0f, 1.0f - pan);
    right_ = gain * std::min(1.0f, 1.0f + pan);
}

void Channel::setPitch(float pitch) {
    pitch = std::clamp(finiteOr(pitch, 1.0f), 0.25f, 4.0f);
    step_ = double(pitch) * source_->rate() / kOutputRate;
}

size_t Channel::mixInto(float* out, size_t frames) {
    size_t i = 0;
    for (; i < frames; ++i) {
        fillAhead();
        const size_t at = size_t(head_);
        if (at >= have_) break;
        const float* a = &buffer_[at * 2];
        float l = a[0];
        float r = a[1];
        if (at + 1 < have_) {
            const float t = float(head_ - double(at));
            l += (a[2] - l) * t;
            r += (a[3] - r) * t;
        }
        out[2 * i] += l * left_;
        out[2 * i + 1] += r * right_;
        head_ += step_;
    }
    return i;
}

double Channel::position() const {
    // The last step can carry the head past the final frame, so an ended source caps it there.
    const double head = sourceEnded_ ? std::min(head_, double(have_)) : head_;
    return std::max(0.0, double(bufferStart_) + head);
}

bool Channel::seek(int64_t frame) {
    if (!source_->seek(frame)) return false;
    have_ = 0;
    head_ = 0;
    bufferStart_ = frame;
    sourceEnded_ = false;
    return true;
}

// Makes sure the frame after the read head is buffered, dropping the frames behind the head and
// reading on; the last frame of a source that has ended has no successor.
void Channel::fillAhead() {
    while (!sourceEnded_ && size_t(head_) + 1 >= have_) {
        // A large step can put the head beyond the window: head 5.5 with 4 frames drops 4, leaves
        // 1.5, and the loop reads on.
        const size_t drop = std::min(size_t(head_), have_);
        std::memmove(buffer_.data(), buffer_.data() + drop * 2, (have_ - drop) * 2 * sizeof(float));
        have_ -= drop;
        head_ -= double(drop);
        bufferStart_ += int64_t(drop);
        sourceEnded_ = !readMore();
    }
}

bool Channel::readMore() {
    const size_t want = std::min(kBlockFrames, kBufferFrames - have_);
    size_t got = source_->read(scratch_.data(), want);
    // A source that still gives nothing after the rewind returns false below, so an empty loop
    // ends instead of spinning.
    if (got == 0 && loop_ && source_->seek(0)) {
        // The frames still buffered now lie before the start of the next round.
        bufferStart_ = -int64_t(have_);
        got = source_->read(scratch_.data(), want);
    }
    float* dst = buffer_.data() + have_ * 2;
    if (source_->channels() == 1) {
        for (size_t k = 0; k < got; ++k) dst[2 * k] = dst[2 * k + 1] = scratch_[k];
    } else {
        std::memcpy(dst, scratch_.data(), got * 2 * sizeof(float));
    }
    have_ += got;
    return got > 0;
}

size_t PcmSource::read(float* out, size_t frames) {
    const size_t n = size_t(std::clamp<int64_t>(pcm_->frames() - cursor_, 0, int64_t(frames)));
    std::memcpy(out, pcm_->samples.data() + cursor_ * pcm_->channels,
                n * size_t(pcm_->channels) * sizeof(float));
    cursor_ += int64_t(n);
    return n;
}

bool PcmSource::seek(int64_t frame) {
    if (frame < 0 || frame > pcm_->frames()) return false;
    cursor_ = frame;
    return true;
}

}  // namespace plat::audio
