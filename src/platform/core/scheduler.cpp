/*
 * Calls the ticks and steps the actions of running nodes, once per update. Both classes keep
 * shared entries with a raw owner pointer, and removal only marks an entry dead. update walks a
 * copy of the list and prunes the dead at its end, so callbacks may add and remove freely; what
 * they add first runs in the next update.
 */
#include "platform/core/scheduler.h"

#include <algorithm>

#include "platform/core/node.h"

namespace plat {

namespace {
// Frame times are multiples of 0.025 s; a little slack keeps float sums from missing a tick.
constexpr double kSlack = 1e-6;

template <class E>
void prune(std::vector<std::shared_ptr<E>>& v) {
    v.erase(std::remove_if(v.begin(), v.end(), [](const auto& e) { return e->dead; }), v.end());
}

// Keeps a node alive while its tick or action runs, when shared ownership is there to keep.
std::shared_ptr<Node> hold(Node* n) { return n->weak_from_this().lock(); }
}  // namespace

void Scheduler::add(Node* owner, std::function<void(float)> fn, float interval,
                    const std::string& key) {
    // Ticks without a name do not replace one another, so one node can hold several.
    if (!key.empty()) remove(owner, key);
    auto e = std::make_shared<Entry>();
    e->owner = owner;
    e->name = key;
    e->fn = std::move(fn);
    e->interval = interval;
    entries_.push_back(std::move(e));
}

void Scheduler::remove(const Node* owner, const std::string& key) {
    for (auto& e : entries_)
        if (e->owner == owner && e->name == key) e->dead = true;
}

void Scheduler::removeAll(const Node* owner) {
    for (auto& e : entries_)
        if (e->owner == owner) e->dead = true;
}

void Scheduler::update(float dt) {
    auto snapshot = entries_;  // ticks may add or remove entries
    for (auto& e : snapshot) {
        // dead is tested first: a destroyed owner has marked its entries, so its pointer is not
        // followed.
        if (e->dead || !e->owner->isRunning()) continue;
        auto keep = hold(e->owner);
        e->elapsed += dt;
        if (e->elapsed + kSlack < e->interval) continue;
        float elapsed = static_cast<float>(e->elapsed);
        // Time beyond the interval is carried over. With interval 0.1 and dt 0.03 the fourth
        // update calls fn with 0.12 and leaves 0.02. There is at most one call per update, however
        // large dt is.
        e->elapsed = e->interval > 0 ? e->elapsed - e->interval : 0;
        e->fn(elapsed);
    }
    prune(entries_);
}

void ActionManager::add(Node* owner, ActionPtr action) {
    auto e = std::make_shared<Entry>();
    e->owner = owner;
    e->action = std::move(action);
    e->action->start(owner);
    entries_.push_back(std::move(e));
}

void ActionManager::removeAll(const Node* owner) {
    for (auto& e : entries_)
        if (e->owner == owner && !e->dead) {
            // Marked before stop, so a removal made from inside stop does not stop the action
            // twice.
            e->dead = true;
            e->action->stop();
        }
}

size_t ActionManager::count(const Node* owner) const {
    return std::count_if(entries_.begin(), entries_.end(),
                         [&](const auto& e) { return e->owner == owner && !e->dead; });
}

void ActionManager::update(float dt) {
    auto snapshot = entries_;  // callbacks may start or stop actions
    for (auto& e : snapshot) {
        if (e->dead || !e->owner->isRunning()) continue;
        auto keep = hold(e->owner);
        e->action->step(dt);
        // The step itself may have removed the action, which is then stopped already.
        if (!e->dead && e->action->isDone()) {
            e->dead = true;
            e->action->stop();
        }
    }
    prune(entries_);
}

}  // namespace plat
