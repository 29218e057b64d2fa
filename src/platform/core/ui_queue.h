#pragma once

#include <deque>
#include <functional>
#include <mutex>

namespace plat {

// Work handed to the UI thread from any thread; the frame loop drains it once a frame.
class UiQueue {
  public:
    void post(std::function<void()> fn);
    // Runs what was queued before the call (work posted meanwhile waits for the next drain).
    size_t drain();
    size_t pending() const;

  private:
    mutable std::mutex m_;
    std::deque<std::function<void()>> q_;
};

}  // namespace plat
