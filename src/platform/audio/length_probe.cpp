/*
 * Finds file lengths on one worker thread, which takes jobs from a queue and publishes each result
 * through an atomic shared with the requester. The mutex guards the queue and both flags but is
 * released during a scan, so queueing a file does not wait for the one being measured.
 */
#include "platform/audio/length_probe.h"

#include "platform/audio/mp3_decoder.h"

namespace plat::audio {

LengthProbe::LengthProbe() : thread_([this] { run(); }) {}

LengthProbe::~LengthProbe() {
    {
        std::lock_guard lk(m_);
        quit_ = true;
        jobs_.clear();
    }
    wake_.notify_all();
    thread_.join();
}

void LengthProbe::measure(const std::string& path, Result result) {
    {
        std::lock_guard lk(m_);
        jobs_.push_back({path, std::move(result)});
    }
    wake_.notify_one();
}

void LengthProbe::waitIdle() {
    std::unique_lock lk(m_);
    idle_.wait(lk, [this] { return jobs_.empty() && !busy_; });
}

void LengthProbe::run() {
    std::unique_lock lk(m_);
    for (;;) {
        wake_.wait(lk, [this] { return quit_ || !jobs_.empty(); });
        if (quit_) return;
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        // Set before the lock is released, so waitIdle cannot mistake an emptied queue for
        // finished work.
        busy_ = true;
        lk.unlock();
        // Nobody is waiting for a track that has been dropped meanwhile.
        if (job.result.use_count() > 1) {
            auto decoder = Mp3Decoder::open(job.path);
            int64_t unknown = -1;
            if (decoder) job.result->compare_exchange_strong(unknown, decoder->scanLength());
        }
        job.result.reset();
        lk.lock();
        busy_ = false;
        if (jobs_.empty()) idle_.notify_all();
    }
}

}  // namespace plat::audio
