#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace plat::audio {

// Measures the exact length of mp3 files whose headers do not state it, on a thread of its own,
// so that starting a long track never waits for a walk through the whole file.
class LengthProbe {
  public:
    using Result = std::shared_ptr<std::atomic<int64_t>>;  // frames, -1 until known

    LengthProbe();
    ~LengthProbe();  // drops what is still queued and waits for the file being measured
    LengthProbe(const LengthProbe&) = delete;
    LengthProbe& operator=(const LengthProbe&) = delete;

    // Stores the length of `path` into `result` unless something else has set it first.
    void measure(const std::string& path, Result result);
    // Returns once everything queued so far has been measured.
    void waitIdle();

  private:
    struct Job {
        std::string path;
        Result result;
    };
    void run();

    std::mutex m_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<Job> jobs_;
    bool busy_ = false;
    bool quit_ = false;
    std::thread thread_;
};

}  // namespace plat::audio
