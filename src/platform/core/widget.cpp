/*
 * Decides whether a window point belongs to a widget: hitTest checks the bounds and clipping
 * ancestors, and claimsAt then gives way to the nodes in yieldTo_.
 */
#include "platform/core/widget.h"

#include "platform/engine.h"
#include "platform/input/event_dispatcher.h"

namespace plat {

Widget::Widget() = default;

void Widget::yieldTouchesTo(const Node& node) { yieldTo_.push_back(node.weak_from_this()); }

bool Widget::claimsAt(Vec2 world) const {
    if (!hitTest(world)) return false;
    for (const auto& n : yieldTo_) {
        auto node = n.lock();
        // A node that has been destroyed, or is hidden itself or through an ancestor, no longer
        // keeps this widget from claiming.
        if (node && node->isVisibleInTree() && node->worldBoundingBox().contains(world))
            return false;
    }
    return true;
}

bool Widget::hitTest(Vec2 world) const {
    if (!worldBoundingBox().contains(world)) return false;
    // A clipping ancestor hides whatever lies outside it.
    for (const Node* p = parent(); p; p = p->parent())
        if (p->isClippingEnabled() && !p->worldBoundingBox().contains(world)) return false;
    return true;
}

void Widget::stealTouch() { Engine::current().events().steal(this); }

}  // namespace plat
