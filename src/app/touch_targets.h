#pragma once

#include <functional>
#include <vector>

#include "app/sounds.h"
#include "platform/core/geometry.h"

namespace plat {
class Node;
}

namespace app {

// A picture that serves as a button: hit when its box on the window contains the touch point,
// and (unless told otherwise) only while it is visible.
struct TouchTarget {
    plat::Node* node;
    sound::Click click;
    std::function<void()> act;
    bool onlyWhenVisible = true;
};

// Offers a touch point to the targets in their order: the first one hit plays its click sound
// and acts, the rest are not tested. Returns whether one was hit.
bool touchFirstHit(const std::vector<TouchTarget>& targets, plat::Vec2 point);

}  // namespace app
