#pragma once

#include <condition_variable>
#include <mutex>
#include <vector>

namespace plat {

// Frame time shared with worker threads. Headless the time is virtual and moves only when the
// frame loop advances it; in a window it follows the wall clock. sleepFor blocks the calling
// worker thread until that much of this time has passed; it returns false when the engine shuts
// down first (the worker must then stop without touching the engine).
class Clock {
  public:
    explicit Clock(bool isVirtual);
    double now() const;
    bool isVirtual() const { return virtual_; }
    void advance(double seconds);  // virtual clocks only; wakes sleepers
    bool sleepFor(double seconds);
    void shutdown();

  private:
    void countDueSleepers();
    bool virtual_;
    double virtualNow_ = 0;
    double realStart_;
    bool shutdown_ = false;
    std::vector<double> sleepers_;  // wake-up times of the workers asleep
    int dueSleepers_ = 0;
    mutable std::mutex m_;
    std::condition_variable cv_;
};

}  // namespace plat
