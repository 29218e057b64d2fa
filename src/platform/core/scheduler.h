#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/actions/action.h"

namespace plat {

class Node;

// Ticks of nodes. Entries belong to a node: they run only while it is running and are dropped
// when it is cleaned up or destroyed (the node's destructor removes them, so a node may schedule
// from its constructor).
class Scheduler {
  public:
    void add(Node* owner, std::function<void(float)> fn, float interval, const std::string& key);
    void remove(const Node* owner, const std::string& key);
    void removeAll(const Node* owner);
    void update(float dt);

  private:
    struct Entry {
        Node* owner;
        std::string name;
        std::function<void(float)> fn;
        float interval;
        double elapsed = 0;
        bool dead = false;
    };
    std::vector<std::shared_ptr<Entry>> entries_;
};

// Running actions of nodes, with the same ownership rule.
class ActionManager {
  public:
    void add(Node* owner, ActionPtr action);
    void removeAll(const Node* owner);
    size_t count(const Node* owner) const;
    void update(float dt);

  private:
    struct Entry {
        Node* owner;
        ActionPtr action;
        bool dead = false;
    };
    std::vector<std::shared_ptr<Entry>> entries_;
};

}  // namespace plat
