/*
 * Queues functions under a mutex and runs them in posting order outside the lock, so they can post
 * again without deadlock.
 */
#include "platform/core/ui_queue.h"

namespace plat {

void UiQueue::post(std::function<void()> fn) {
    std::lock_guard lk(m_);
    q_.push_back(std::move(fn));
}

size_t UiQueue::drain() {
    std::deque<std::function<void()>> batch;
    {
        std::lock_guard lk(m_);
        batch.swap(q_);
    }
    for (auto& fn : batch) fn();
    return batch.size();
}

size_t UiQueue::pending() const {
    std::lock_guard lk(m_);
    return q_.size();
}

}  // namespace plat
