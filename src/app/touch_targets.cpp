/*
 * Walks a list of targets in order and lets the first match consume the touch.
 */
#include "app/touch_targets.h"

#include "platform/core/node.h"

namespace app {

bool touchFirstHit(const std::vector<TouchTarget>& targets, plat::Vec2 point) {
    for (const TouchTarget& target : targets) {
        if (!target.node || (target.onlyWhenVisible && !target.node->isVisibleInTree())) continue;
        if (!target.node->worldBoundingBox().contains(point)) continue;
        sound::click(target.click);
        // A target without an action still counts as hit and blocks those after it.
        if (target.act) target.act();
        return true;
    }
    return false;
}

}  // namespace app
