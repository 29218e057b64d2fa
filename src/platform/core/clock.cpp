#include "platform/core/clock.h"

#include <algorithm>
#include <chrono>

namespace plat {

namespace {
double wallSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

Clock::Clock(bool isVirtual) : virtual_(isVirtual), realStart_(wallSeconds()) {}

double Clock::now() const {
    if (!virtual_) return wallSeconds() - realStart_;
    std::lock_guard lk(m_);
    return virtualNow_;
}

// Waits until every sleeper that is now due has woken, so that what a worker does right after
// its sleep lands in the frame at which the sleep ended rather than at a random later one. The
// bound only guards against a sleeper that never runs: on a loaded machine a woken thread may
// wait for a CPU for a good part of a second.
void Clock::advance(double seconds) {
    std::unique_lock lk(m_);
    virtualNow_ += seconds;
    countDueSleepers();
    if (dueSleepers_ == 0) return;  // sleepers not yet due stay asleep
    cv_.notify_all();
    cv_.wait_for(lk, std::chrono::seconds(2), [&] { return dueSleepers_ == 0 || shutdown_; });
}

void Clock::countDueSleepers() {
    dueSleepers_ = static_cast<int>(std::count_if(
        sleepers_.begin(), sleepers_.end(), [&](double u) { return virtualNow_ + 1e-9 >= u; }));
}

bool Clock::sleepFor(double seconds) {
    std::unique_lock lk(m_);
    if (virtual_) {
        double until = virtualNow_ + seconds;
        sleepers_.push_back(until);
        auto due = [&] { return virtualNow_ + 1e-9 >= until; };
        cv_.wait(lk, [&] { return shutdown_ || due(); });
        sleepers_.erase(std::find(sleepers_.begin(), sleepers_.end(), until));
        countDueSleepers();
        cv_.notify_all();
    } else {
        cv_.wait_for(lk, std::chrono::duration<double>(seconds), [&] { return shutdown_; });
    }
    return !shutdown_;
}

void Clock::shutdown() {
    {
        std::lock_guard lk(m_);
        shutdown_ = true;
    }
    cv_.notify_all();
}

}  // namespace plat
