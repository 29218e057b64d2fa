#include "platform/core/widget.h"

#include "platform/engine.h"
#include "platform/input/event_dispatcher.h"

namespace plat {

Widget::Widget() = default;

bool Widget::hitTest(Vec2 world) const {
    if (!worldBoundingBox().contains(world)) return false;
    // A clipping ancestor hides whatever lies outside it.
    for (const Node* p = parent(); p; p = p->parent())
        if (p->isClippingEnabled() && !p->worldBoundingBox().contains(world)) return false;
    return true;
}

void Widget::stealTouch() { Engine::current().events().steal(this); }

}  // namespace plat
