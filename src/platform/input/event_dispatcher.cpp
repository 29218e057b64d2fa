/*
 * Turns touch, key and text input into calls on scene listeners and widgets. A touch that begins
 * goes to the listeners, then a hit test picks one widget, which is remembered with its widget
 * ancestors; later phases go to these without a new hit test, so a drag that leaves the widget
 * still reaches it. Handlers may remove nodes, change listeners or steal the touch during
 * delivery, so targets are held weakly or looked up again by id. One touch is tracked at a time,
 * and phases that follow no Began are dropped.
 */
#include "platform/input/event_dispatcher.h"

#include <algorithm>

#include "platform/core/node.h"
#include "platform/core/widget.h"

namespace plat {

namespace {
bool live(const std::shared_ptr<Node>& n) { return n && n->isRunning(); }
// Keeps a node alive while its own handler runs, since the handler may drop the last other
// reference to it.
std::shared_ptr<Node> hold(Node* n) { return n->weak_from_this().lock(); }
}  // namespace

void EventDispatcher::addTouchListener(Node* owner, TouchListener l) {
    // Delivery finds a listener by this id, because iterators into the vector go stale when a
    // handler adds or removes one.
    touch_.push_back({owner, std::move(l), false, nextId_++});
}

void EventDispatcher::addKeyListener(Node* owner, KeyListener l) {
    keys_.push_back({owner, std::move(l), false, nextId_++});
}

void EventDispatcher::removeListenersFor(const Node* owner) {
    std::erase_if(touch_, [&](const auto& b) { return b.owner == owner; });
    std::erase_if(keys_, [&](const auto& b) { return b.owner == owner; });
}

// Offers the touch to the touchable widgets at p front to back and returns the one that accepts:
// children drawn later are in front, so they are tried before their parent. Hidden subtrees and
// points outside a clipping node are skipped.
Widget* EventDispatcher::findWidget(Node* node, Vec2 p) {
    if (!node->isVisible()) return nullptr;
    if (node->isClippingEnabled() && !node->worldBoundingBox().contains(p)) return nullptr;
    auto kids = node->sortedChildren();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it)
        if (Widget* w = findWidget(it->get(), p)) return w;
    auto* w = dynamic_cast<Widget*>(node);
    // onTouchBegan comes last because it acts on the widget: it runs only when the cheaper tests
    // pass, and a false answer lets the search go on to the widgets behind.
    if (w && w->isTouchEnabled() && w->claimsAt(p) && w->onTouchBegan(current_)) return w;
    return nullptr;
}

void EventDispatcher::touch(TouchPhase phase, Vec2 window, Scene* scene) {
    if (phase == TouchPhase::Began) {
        // A second Began without an end first cancels the old touch at its last known place, so
        // its holders are not left waiting.
        if (down_) touch(TouchPhase::Cancelled, current_.location, scene);
        current_ = Touch{0, window, window, window};
        down_ = true;
        // A touch that begins while input is held back is swallowed whole: the flag makes its
        // later phases return early, even if the hold is lifted meanwhile.
        if (blocked_ || (held_ && held_())) {
            cancelledForBlock_ = true;
            return;
        }
        cancelledForBlock_ = false;
    } else {
        if (!down_) return;
        current_.previous = current_.location;
        current_.location = window;
        if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) down_ = false;
        if (cancelledForBlock_) return;
    }

    deliverToListeners(phase);
    if (phase != TouchPhase::Began) {
        deliverToWidgets(phase);
        return;
    }
    // Cleared before the search, so a touch that no widget accepts leaves widget_ empty and its
    // later phases reach listeners only.
    widget_.reset();
    interceptors_.clear();
    Widget* w = scene ? findWidget(scene, window) : nullptr;
    if (!w) return;
    widget_ = w->weak_from_this();
    // Walks from the inside out, skipping plain nodes: a button in a list in a page gives list,
    // page, which the reversal turns into page, list.
    for (Node* a = w->parent(); a; a = a->parent())
        if (dynamic_cast<Widget*>(a)) interceptors_.push_back(a->weak_from_this());
    std::reverse(interceptors_.begin(), interceptors_.end());  // outermost first
    // Loops over a copy, as interceptTouch may lead to steal(), which replaces interceptors_.
    for (auto& i : std::vector(interceptors_))
        if (auto a = i.lock())
            static_cast<Widget*>(a.get())->interceptTouch(TouchPhase::Began, current_, w);
}

// Scene listeners hear every touch first; none swallows it.
void EventDispatcher::deliverToListeners(TouchPhase phase) {
    std::vector<unsigned> ids;
    // With the ids gathered first, a listener added by a handler hears only later events, and a
    // removed one is skipped when its lookup fails.
    for (auto& b : touch_) ids.push_back(b.id);
    for (unsigned id : ids) {  // handlers may add or remove listeners
        auto find = [&] {
            return std::find_if(touch_.begin(), touch_.end(),
                                [&](const auto& x) { return x.id == id; });
        };
        auto it = find();
        if (it == touch_.end() || !it->owner->isRunning()) continue;
        auto keep = hold(it->owner);
        // A copy, because a handler that removes its own listener would otherwise destroy the
        // function while it runs.
        TouchListener l = it->listener;
        switch (phase) {
            case TouchPhase::Began: {
                bool claimed = l.onBegan && l.onBegan(current_);
                // onBegan may have changed touch_, so the old iterator cannot be used to store the
                // answer.
                if (auto again = find(); again != touch_.end()) again->claimed = claimed;
                break;
            }
            case TouchPhase::Moved:
                if (it->claimed && l.onMoved) l.onMoved(current_);
                break;
            case TouchPhase::Ended:
                if (it->claimed && l.onEnded) l.onEnded(current_);
                break;
            case TouchPhase::Cancelled:
                if (it->claimed && l.onCancelled) l.onCancelled(current_);
                break;
        }
    }
}

void EventDispatcher::deliverToWidgets(TouchPhase phase) {
    auto claimer = widget_.lock();
    if (!claimer) return;
    auto* w = static_cast<Widget*>(claimer.get());
    auto chain = interceptors_;
    for (auto& i : chain) {
        auto a = i.lock();
        if (!live(a)) continue;
        static_cast<Widget*>(a.get())->interceptTouch(phase, current_, w);
        if (widget_.lock() != claimer) return;  // stolen: the thief handles the rest
    }
    // Asked again here, since an interceptor may have taken the widget out of the running scene.
    if (!claimer->isRunning()) return;
    switch (phase) {
        case TouchPhase::Moved:
            w->onTouchMoved(current_);
            break;
        case TouchPhase::Ended:
            w->onTouchEnded(current_);
            break;
        case TouchPhase::Cancelled:
            w->onTouchCancelled(current_);
            break;
        case TouchPhase::Began:
            break;
    }
    if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) {
        widget_.reset();
        interceptors_.clear();
    }
}

void EventDispatcher::steal(Widget* thief) {
    auto claimer = widget_.lock();
    if (!claimer || claimer.get() == thief) return;
    // Changed before the old widget is told; deliverToWidgets sees the theft by comparing widget_
    // with its own claimer.
    widget_ = thief->weak_from_this();
    // Interceptors outside the thief keep watching; those inside it no longer matter.
    std::vector<std::weak_ptr<Node>> outer;
    // With interceptors page, list and the list as thief, only page stays. A thief that is not in
    // the chain leaves it whole.
    for (auto& i : interceptors_) {
        if (i.lock().get() == thief) break;
        outer.push_back(i);
    }
    interceptors_ = std::move(outer);
    if (claimer->isRunning()) static_cast<Widget*>(claimer.get())->onTouchCancelled(current_);
}

void EventDispatcher::key(int code, bool released) {
    // Unlike touches, keys have no memory: a press and its release are judged separately, so a
    // release during a hold is not reported even if its press was.
    if (blocked_ || (held_ && held_())) return;
    std::vector<unsigned> ids;
    for (auto& b : keys_) ids.push_back(b.id);
    for (unsigned id : ids) {  // a handler may change scenes and listeners
        auto it =
            std::find_if(keys_.begin(), keys_.end(), [&](const auto& x) { return x.id == id; });
        if (it == keys_.end() || !it->owner->isRunning()) continue;
        auto keep = hold(it->owner);
        auto fn = released ? it->listener.onKeyReleased : it->listener.onKeyPressed;
        if (fn) fn(code);
    }
}

void EventDispatcher::keyPressed(int code) { key(code, false); }
void EventDispatcher::keyReleased(int code) { key(code, true); }

void EventDispatcher::setBlocked(bool blocked) {
    if (blocked && !blocked_ && down_) {
        // A touch in progress when a transition starts is cancelled for everyone who holds it.
        touch(TouchPhase::Cancelled, current_.location, nullptr);
        down_ = false;
    }
    blocked_ = blocked;
}

void EventDispatcher::setTextFocus(std::shared_ptr<Node> target) {
    auto old = focus_.lock();
    if (old == target) return;
    // The focus moves before focusLost() runs, so a call to textFocus() from there already sees
    // the new target.
    focus_ = target;
    if (auto* t = old ? dynamic_cast<TextInputTarget*>(old.get()) : nullptr) t->focusLost();
}

void EventDispatcher::clearTextFocus(const Node* onlyIf) {
    auto f = focus_.lock();
    // With onlyIf given, a node can give up its own focus without taking it from another node.
    if (!f || (onlyIf && f.get() != onlyIf)) return;
    focus_.reset();
    if (auto* t = dynamic_cast<TextInputTarget*>(f.get())) t->focusLost();
}

TextInputTarget* EventDispatcher::textFocus() const {
    auto f = focus_.lock();
    // A node that is not running keeps the focus but gets no text until it runs again.
    return f && f->isRunning() ? dynamic_cast<TextInputTarget*>(f.get()) : nullptr;
}

void EventDispatcher::text(const std::string& utf8) {
    if (auto* t = textFocus(); t && !blocked_) t->insertText(utf8);
}

void EventDispatcher::composition(const std::string& utf8) {
    if (auto* t = textFocus(); t && !blocked_) t->setComposition(utf8);
}

void EventDispatcher::backspace() {
    if (auto* t = textFocus(); t && !blocked_) t->deleteBackward();
}

void EventDispatcher::enter() {
    if (auto* t = textFocus(); t && !blocked_) t->insertReturn();
}

}  // namespace plat
