/*
 * Keeps the scene graph: children are held by shared_ptr, parents by raw back pointers, and the
 * tree is walked for entering, leaving, cleanup, transforms and drawing. Actions, ticks and
 * listeners live in the current Engine's managers under the node's address, so both cleanup and
 * the destructor remove them there. Taking a child out runs its exit, then its cleanup, and only
 * then clears its parent pointer. visit hands the world transform and opacity down from parent to
 * child in the order that sortedChildren keeps.
 */
#include "platform/core/node.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <typeinfo>

#include "platform/actions/action.h"
#include "platform/core/scheduler.h"
#include "platform/engine.h"
#include "platform/input/event_dispatcher.h"
#include "platform/render/renderer.h"

namespace plat {

Node::Node() = default;

// Children may outlive this node through other owners, so their back pointers are cleared before
// they dangle. The managers hold this address raw and must forget it; a node that outlives the
// engine skips that step.
Node::~Node() {
    for (auto& c : children_) c->parent_ = nullptr;
    if (Engine::exists()) {
        Engine& e = Engine::current();
        e.actions().removeAll(this);
        e.scheduler().removeAll(this);
        e.events().removeListenersFor(this);
    }
}

// A null child gives null. A child that already has a parent stays where it is and only its
// pointer comes back. Passing kNoTag keeps whatever tag the child already has.
Node* Node::addChild(std::shared_ptr<Node> child, int z, int tag) {
    if (!child || child->parent_) return child.get();
    Node* raw = child.get();
    raw->parent_ = this;
    raw->z_ = z;
    raw->arrival_ = nextArrival_++;
    if (tag != kNoTag) raw->tag_ = tag;
    children_.push_back(std::move(child));
    sortDirty_ = true;
    // Under a parent that is not running the child waits: the parent's own onEnter reaches it
    // later.
    if (running_) raw->onEnter();
    return raw;
}

void Node::removeChild(Node* child) {
    auto it = std::find_if(children_.begin(), children_.end(),
                           [&](const auto& c) { return c.get() == child; });
    if (it == children_.end()) return;
    std::shared_ptr<Node> keep = *it;  // alive until its exit and cleanup are done
    if (keep->running_) keep->onExit();
    keep->cleanup();
    keep->parent_ = nullptr;
    children_.erase(it);
    sortDirty_ = true;
}

void Node::removeFromParent() {
    if (parent_) parent_->removeChild(this);
}

void Node::removeAllChildren() {
    // The list is moved out first, so exit handlers find no children here, and whatever they add
    // is outside this loop and stays.
    auto old = std::move(children_);
    children_.clear();
    sortDirty_ = true;
    for (auto& c : old) {
        if (c->running_) c->onExit();
        c->cleanup();
        c->parent_ = nullptr;
    }
}

Node* Node::childByTag(int tag) const {
    for (auto& c : children_)
        if (c->tag_ == tag) return c.get();
    return nullptr;
}

void Node::setLocalZOrder(int z) {
    z_ = z;
    if (parent_) parent_->sortDirty_ = true;
}

const std::vector<std::shared_ptr<Node>>& Node::sortedChildren() {
    // The copy is rebuilt only after an add, a removal or a change of z. Children added with z 1,
    // 0, 1 come out as second, first, third, the arrival number settling the tie.
    if (sortDirty_ || sorted_.size() != children_.size()) {
        sorted_ = children_;
        std::stable_sort(sorted_.begin(), sorted_.end(), [](const auto& a, const auto& b) {
            return a->z_ != b->z_ ? a->z_ < b->z_ : a->arrival_ < b->arrival_;
        });
        sortDirty_ = false;
    }
    return sorted_;
}

Affine Node::nodeToParentTransform() const {
    Vec2 anchorPx{anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
    // Applied from right to left: the anchor moves to the origin, then scale, rotation and
    // position follow. With size 100 by 40 and anchor 0.5, 0.5 the local point (50, 20) lands on
    // position_ at any scale or rotation.
    return Affine::translate(position_.x, position_.y) * Affine::rotate(rotation_) *
           Affine::scale(scaleX_, scaleY_) * Affine::translate(-anchorPx.x, -anchorPx.y);
}

Affine Node::nodeToWorldTransform() const {
    Affine t = nodeToParentTransform();
    // Ancestors multiply on the left, so the node's own transform applies first and the root's
    // last.
    for (const Node* p = parent_; p; p = p->parent_) t = p->nodeToParentTransform() * t;
    return t;
}

Rect Node::boundingBox() const {
    return nodeToParentTransform().applyToRect({0, 0, contentSize_.width, contentSize_.height});
}

Rect Node::worldBoundingBox() const {
    return nodeToWorldTransform().applyToRect({0, 0, contentSize_.width, contentSize_.height});
}

bool Node::isVisibleInTree() const {
    for (const Node* n = this; n; n = n->parent_)
        if (!n->visible_) return false;
    return true;
}

void Node::runAction(std::unique_ptr<Action> action) {
    if (!action) return;
    Engine::current().actions().add(this, std::move(action));
}

void Node::stopAllActions() { Engine::current().actions().removeAll(this); }

size_t Node::numberOfRunningActions() const { return Engine::current().actions().count(this); }

void Node::schedule(std::function<void(float)> fn, float interval, const std::string& key) {
    Engine::current().scheduler().add(this, std::move(fn), interval, key);
}

void Node::unschedule(const std::string& key) { Engine::current().scheduler().remove(this, key); }

void Node::unscheduleAll() { Engine::current().scheduler().removeAll(this); }

void Node::onEnter() {
    running_ = true;
    auto kids = children_;  // onEnter of a child may change the list
    for (auto& c : kids) c->onEnter();
}

void Node::onExit() {
    running_ = false;
    auto kids = children_;
    for (auto& c : kids) c->onExit();
}

void Node::cleanup() {
    if (Engine::exists()) {
        Engine& e = Engine::current();
        e.actions().removeAll(this);
        e.scheduler().removeAll(this);
        e.events().removeListenersFor(this);
        e.events().clearTextFocus(this);
    }
    auto kids = children_;
    for (auto& c : kids) c->cleanup();
}

void Node::visit(Renderer& r, const Affine& parentWorld, float parentOpacity) {
    if (!visible_) return;
    Affine world = parentWorld * nodeToParentTransform();
    // Opacity multiplies down the tree: a node at 128 under a parent opacity of 1 draws at about
    // 0.5, and its child at 128 at about 0.25.
    float opacity = parentOpacity * opacity_ / 255.f;
    // The clip covers this node's own drawing as well as its children, and must be matched by the
    // popClip at the end.
    if (clipping_) r.pushClip(world.applyToRect({0, 0, contentSize_.width, contentSize_.height}));
    auto kids = sortedChildren();  // drawing may not change the tree, but be safe with a copy
    size_t i = 0;
    // Children with negative z are drawn behind the node's own content, the others in front of it.
    for (; i < kids.size() && kids[i]->z_ < 0; ++i) kids[i]->visit(r, world, opacity);
    draw(r, world, opacity);
    for (; i < kids.size(); ++i) kids[i]->visit(r, world, opacity);
    if (clipping_) r.popClip();
}

std::string Node::typeName() const {
    const char* mangled = typeid(*this).name();
    int status = 0;
    // The demangler allocates the result with malloc, hence the free below, which does nothing for
    // the null of a failure; the mangled name then serves instead.
    char* d = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && d ? d : mangled;
    std::free(d);
    // Cuts the namespace off: plat::Scene becomes Scene.
    auto colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

Layer::Layer() {
    if (Engine::exists()) setContentSize(winSize());
    setAnchorPoint({0, 0});
}

std::shared_ptr<ColorLayer> ColorLayer::create(Color4B color, Size size) {
    auto l = std::make_shared<ColorLayer>();
    l->fill_ = color;
    l->setContentSize(size);
    l->setAnchorPoint({0, 0});
    return l;
}

void ColorLayer::draw(Renderer& r, const Affine& world, float opacity) {
    Color4B c = fill_;
    // The fill's own alpha is scaled by the inherited opacity: 200 at 0.5 gives 100.
    c.a = static_cast<uint8_t>(c.a * opacity);
    r.fillRect({0, 0, contentSize().width, contentSize().height}, world, c);
}

std::shared_ptr<Scene> Scene::create() { return std::make_shared<Scene>(); }

Scene::Scene() {
    if (Engine::exists()) setContentSize(winSize());
    setAnchorPoint({0, 0});
}

std::string Scene::screenName() const {
    // The first child is the one added earliest, whatever its z; a scene without children gives
    // its own type name.
    return children().empty() ? typeName() : children().front()->typeName();
}

}  // namespace plat
