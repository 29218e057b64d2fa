#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/geometry.h"

namespace plat {

class Action;
class Renderer;

// A node of the scene graph. Nodes are made with create() (always owned by a shared_ptr), owned by
// their parent, and hand out raw pointers to callers: a scene keeps raw pointers to the elements
// its handlers touch later. Actions, ticks and input listeners belong to a node and end with it:
// removing a node from the tree stops all of them at once.
class Node : public std::enable_shared_from_this<Node> {
  public:
    static constexpr int kNoTag = -1;

    static std::shared_ptr<Node> create() { return std::make_shared<Node>(); }
    Node();
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    // Geometry, in the parent's coordinates (window pixels for a scene's direct children).
    void setPosition(Vec2 p) { position_ = p; }
    void setPosition(float x, float y) { position_ = {x, y}; }
    Vec2 position() const { return position_; }
    void setAnchorPoint(Vec2 a) { anchor_ = a; }
    Vec2 anchorPoint() const { return anchor_; }
    virtual void setContentSize(Size s) { contentSize_ = s; }
    Size contentSize() const { return contentSize_; }
    void setScale(float s) { scaleX_ = scaleY_ = s; }
    void setScale(float sx, float sy) { scaleX_ = sx, scaleY_ = sy; }
    void setScaleX(float s) { scaleX_ = s; }
    void setScaleY(float s) { scaleY_ = s; }
    float scaleX() const { return scaleX_; }
    float scaleY() const { return scaleY_; }
    void setRotation(float degreesClockwise) { rotation_ = degreesClockwise; }
    float rotation() const { return rotation_; }

    // Appearance.
    void setVisible(bool v) { visible_ = v; }
    bool isVisible() const { return visible_; }
    void setOpacity(uint8_t o) { opacity_ = o; }
    uint8_t opacity() const { return opacity_; }
    void setColor(Color3B c) { color_ = c; }
    Color3B color() const { return color_; }
    // Children are drawn clipped to this node's rectangle (axis-aligned in the window).
    void setClippingEnabled(bool on) { clipping_ = on; }
    bool isClippingEnabled() const { return clipping_; }

    // Identity.
    void setTag(int t) { tag_ = t; }
    int tag() const { return tag_; }
    void setName(std::string n) { name_ = std::move(n); }
    const std::string& name() const { return name_; }

    // Tree. Children with equal z keep the order in which they were added.
    Node* addChild(std::shared_ptr<Node> child, int z = 0, int tag = kNoTag);
    template <class T>
    T* add(std::shared_ptr<T> child, int z = 0, int tag = kNoTag) {
        T* raw = child.get();
        addChild(std::move(child), z, tag);
        return raw;
    }
    void removeChild(Node* child);
    void removeFromParent();
    void removeAllChildren();
    Node* parent() const { return parent_; }
    const std::vector<std::shared_ptr<Node>>& children() const { return children_; }
    Node* childByTag(int tag) const;
    void setLocalZOrder(int z);
    int localZOrder() const { return z_; }
    // Children sorted for drawing: by z, then by order of arrival.
    const std::vector<std::shared_ptr<Node>>& sortedChildren();

    // Transforms and bounds.
    Affine nodeToParentTransform() const;
    Affine nodeToWorldTransform() const;
    Vec2 convertToNodeSpace(Vec2 world) const {
        return nodeToWorldTransform().inverse().apply(world);
    }
    Vec2 convertToWorldSpace(Vec2 local) const { return nodeToWorldTransform().apply(local); }
    Rect boundingBox() const;       // in the parent's coordinates
    Rect worldBoundingBox() const;  // in window coordinates
    // True when this node and every ancestor are visible.
    bool isVisibleInTree() const;

    // Actions (see platform/actions). The node owns them; they stop when it leaves the tree.
    void runAction(std::unique_ptr<Action> action);
    void stopAllActions();
    size_t numberOfRunningActions() const;

    // Ticks: fn(dt) about every `interval` seconds of frame time (0 = every frame) while the node
    // is running. A key names the tick for unschedule; scheduling the same key again replaces it.
    void schedule(std::function<void(float)> fn, float interval, const std::string& key = "");
    void unschedule(const std::string& key);
    void unscheduleAll();

    // Life in the running scene: onEnter when the node joins the running scene, onExit when it
    // leaves; only running nodes tick, run actions and receive input.
    virtual void onEnter();
    virtual void onExit();
    bool isRunning() const { return running_; }
    // Stops actions, ticks and listeners of this node and its subtree.
    void cleanup();

    // Drawing: `world` maps this node's space to window pixels.
    void visit(Renderer& r, const Affine& parentWorld, float parentOpacity);
    virtual void draw(Renderer&, const Affine& /*world*/, float /*opacity*/) {}

    // Type name of the node, as written in the code (for tests and traces).
    std::string typeName() const;

  private:
    Vec2 position_, anchor_{0.5f, 0.5f};
    Size contentSize_;
    float scaleX_ = 1, scaleY_ = 1, rotation_ = 0;
    bool visible_ = true, clipping_ = false, running_ = false;
    uint8_t opacity_ = 255;
    Color3B color_;
    int tag_ = kNoTag, z_ = 0;
    unsigned arrival_ = 0;
    std::string name_;
    Node* parent_ = nullptr;
    std::vector<std::shared_ptr<Node>> children_;
    std::vector<std::shared_ptr<Node>> sorted_;
    bool sortDirty_ = false;
    unsigned nextArrival_ = 0;
};

// A plain full-window layer: the base of every scene class.
class Layer : public Node {
  public:
    Layer();
};

// A coloured rectangle, e.g. a dimming backdrop behind a dialog.
class ColorLayer : public Node {
  public:
    static std::shared_ptr<ColorLayer> create(Color4B color, Size size);
    void setFillColor(Color4B c) { fill_ = c; }
    void draw(Renderer& r, const Affine& world, float opacity) override;

  private:
    Color4B fill_;
};

// The root of what the director runs: one per screen.
class Scene : public Node {
  public:
    static std::shared_ptr<Scene> create();
    Scene();
    // Class name of the scene's first child (its layer), e.g. the screen class; used in traces.
    std::string screenName() const;
};

}  // namespace plat
