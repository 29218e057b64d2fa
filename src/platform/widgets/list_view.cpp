#include "platform/widgets/list_view.h"

#include <cmath>

#include "platform/render/renderer.h"

namespace plat {

namespace {
constexpr float kBarThickness = 4;
constexpr float kBarMinLength = 16;

// A thin bar along the list's edge showing which part of the content is in view; it fades out
// shortly after the content stops.
class ScrollBar : public Node {
  public:
    explicit ScrollBar(ListView& list) : list_(list) {}
    void draw(Renderer& r, const Affine& world, float opacity) override;

  private:
    ListView& list_;
};
}  // namespace

std::shared_ptr<ListView> ListView::create() { return std::make_shared<ListView>(); }

ListView::ListView() {
    bar_ = add(std::make_shared<ScrollBar>(*this), 1000);
    relayout();
}

void ListView::setDirection(ScrollDirection d) {
    ScrollView::setDirection(d == ScrollDirection::Horizontal ? d : ScrollDirection::Vertical);
    relayout();
}

void ListView::setItemsMargin(float margin) {
    margin_ = margin;
    relayout();
}

void ListView::setScrollBarEnabled(bool on) { bar_->setVisible(on); }

void ListView::setContentSize(Size s) {
    ScrollView::setContentSize(s);
    relayout();
}

void ListView::pushBackCustomItem(std::shared_ptr<Widget> item) {
    if (!item || factory_) return;
    items_.push_back(item);
    getInnerContainer()->addChild(item);
    appendSlot(*item);
}

// Lengthens the container by one item. A vertical list grows at the bottom, so the items above
// move up with the container's top edge; a horizontal one grows to the right.
void ListView::appendSlot(Widget& item) {
    Size view = viewSize(), c = innerContainerSize(), s = item.boundingBox().size;
    float gap = slots_.empty() ? 0 : margin_;
    Rect slot;
    if (vertical()) {
        float grow = s.height + gap;
        setInnerContainerSize({view.width, c.height + grow});
        for (size_t i = 0; i < slots_.size(); ++i) {
            slots_[i].origin.y += grow;
            items_[i]->setPosition(items_[i]->position() + Vec2{0, grow});
        }
        slot = {0, 0, view.width, s.height};
    } else {
        setInnerContainerSize({c.width + s.width + gap, view.height});
        slot = {c.width + gap, 0, s.width, view.height};
    }
    slots_.push_back(slot);
    placeItem(item, slot);
}

void ListView::removeAllItems() {
    for (auto& item : items_) getInnerContainer()->removeChild(item.get());
    for (auto& [index, item] : built_) getInnerContainer()->removeChild(item);
    items_.clear();
    slots_.clear();
    built_.clear();
    factory_ = nullptr;
    count_ = 0;
    selected_ = touchedIndex_ = kNoSelection;
    relayout();
}

void ListView::setItemFactory(size_t count, Size itemSize, ItemFactory factory) {
    removeAllItems();
    count_ = factory ? count : 0;
    itemSize_ = itemSize;
    factory_ = std::move(factory);
    relayout();
}

size_t ListView::itemCount() const { return factory_ ? count_ : items_.size(); }

std::vector<Widget*> ListView::items() const {
    std::vector<Widget*> out;
    if (factory_) {
        for (auto& [index, item] : built_) out.push_back(item);
    } else {
        for (auto& item : items_) out.push_back(item.get());
    }
    return out;
}

Widget* ListView::itemAt(size_t index) const {
    if (factory_) {
        auto it = built_.find(index);
        return it == built_.end() ? nullptr : it->second;
    }
    return index < items_.size() ? items_[index].get() : nullptr;
}

float ListView::pitch() const {
    return (vertical() ? itemSize_.height : itemSize_.width) + margin_;
}

// Slot of an item in the container: items run from the top down, or from the left rightwards,
// and span the list's full width across.
Rect ListView::itemRect(size_t index) const {
    if (!factory_) return index < slots_.size() ? slots_[index] : Rect{};
    if (index >= count_) return {};
    Size c = innerContainerSize();
    // Computed in double so that positions far down a long list stay exact.
    double along = static_cast<double>(index) * pitch();
    if (vertical())
        return {0, static_cast<float>(c.height - along - itemSize_.height), c.width,
                itemSize_.height};
    return {static_cast<float>(along), 0, itemSize_.width, c.height};
}

// Sets the container's length from the items and puts every built item in its slot.
void ListView::relayout() {
    Size view = viewSize();
    size_t n = itemCount();
    double length = 0;
    if (factory_) {
        length = n ? n * static_cast<double>(pitch()) - margin_ : 0;
    } else {
        for (auto& item : items_) {
            Size s = item->boundingBox().size;
            length += vertical() ? s.height : s.width;
        }
        if (n > 1) length += margin_ * static_cast<double>(n - 1);
    }
    float len = static_cast<float>(length);
    setInnerContainerSize(vertical() ? Size{view.width, len} : Size{len, view.height});
    if (factory_) {
        for (auto& [index, item] : built_) placeItem(*item, itemRect(index));
        buildVisibleItems();
        return;
    }
    slots_.clear();
    float along = 0;
    for (auto& item : items_) {
        Size s = item->boundingBox().size;
        Rect slot = vertical() ? Rect{0, len - along - s.height, view.width, s.height}
                               : Rect{along, 0, s.width, view.height};
        slots_.push_back(slot);
        placeItem(*item, slot);
        along += (vertical() ? s.height : s.width) + margin_;
    }
}

// Centres the item in its slot, whatever its anchor and scale.
void ListView::placeItem(Widget& item, const Rect& slot) {
    Rect box = item.boundingBox();
    Vec2 shift{slot.midX() - box.midX(), slot.midY() - box.midY()};
    item.setPosition(item.position() + shift);
}

void ListView::offsetChanged() {
    if (factory_) buildVisibleItems();
}

// Builds the items whose slots meet the view (and one more at each end), releases the others.
void ListView::buildVisibleItems() {
    if (!factory_ || count_ == 0 || pitch() <= 0) return;
    Size view = viewSize(), c = innerContainerSize();
    Vec2 o = contentOffset();
    // The view's extent along the list, measured from the container's top (or left) edge.
    double from = vertical() ? c.height - (view.height - o.y) : -o.x;
    double to = from + (vertical() ? view.height : view.width);
    long first = static_cast<long>(std::floor(from / pitch())) - 1;
    long last = static_cast<long>(std::floor(to / pitch())) + 1;
    first = std::max(first, 0L);
    last = std::min(last, static_cast<long>(count_) - 1);
    for (auto it = built_.begin(); it != built_.end();) {
        long index = static_cast<long>(it->first);
        if (index >= first && index <= last) {
            ++it;
            continue;
        }
        getInnerContainer()->removeChild(it->second);
        it = built_.erase(it);
    }
    for (long i = first; i <= last; ++i) {
        auto index = static_cast<size_t>(i);
        if (built_.count(index)) continue;
        auto item = factory_(index);
        if (!item) continue;
        placeItem(*item, itemRect(index));
        built_[index] = getInnerContainer()->add(std::move(item));
    }
}

// The item whose box holds the point, or kNoSelection (the margins belong to no item).
long ListView::indexAt(Vec2 world) const {
    Vec2 p = getInnerContainer()->convertToNodeSpace(world);
    for (Widget* item : items()) {
        if (!item->boundingBox().contains(p)) continue;
        if (!factory_) {
            for (size_t i = 0; i < items_.size(); ++i)
                if (items_[i].get() == item) return static_cast<long>(i);
        }
        for (auto& [index, built] : built_)
            if (built == item) return static_cast<long>(index);
    }
    return kNoSelection;
}

void ListView::touchStarted(const Touch& t) {
    touchedIndex_ = indexAt(t.start);
    if (touchedIndex_ == kNoSelection) return;
    selected_ = touchedIndex_;
    if (!selectHandler_) return;
    auto keep = shared_from_this();
    selectHandler_(this, ListViewEventType::SelectedItemStart);
}

void ListView::tapped(const Touch&) {
    if (touchedIndex_ == kNoSelection) return;
    selected_ = touchedIndex_;
    touchedIndex_ = kNoSelection;
    if (!selectHandler_) return;
    auto keep = shared_from_this();
    selectHandler_(this, ListViewEventType::SelectedItemEnd);
}

void ListView::jumpToItem(size_t index) {
    if (index >= itemCount()) return;
    Rect slot = itemRect(index);
    Size view = viewSize();
    setContentOffset({view.width / 2 - slot.midX(), view.height / 2 - slot.midY()});
}

void ScrollBar::draw(Renderer& r, const Affine& world, float opacity) {
    Size view = list_.viewSize(), content = list_.innerContainerSize();
    bool vertical = list_.direction() == ScrollDirection::Vertical;
    float viewLen = vertical ? view.height : view.width;
    float contentLen = vertical ? content.height : content.width;
    float fade = std::min(1.f, list_.scrollBarFade() / 0.3f);
    if (contentLen <= viewLen || fade <= 0) return;
    Vec2 corner = list_.scrollBarPositionFromCorner();
    float track = viewLen - 2 * (vertical ? corner.y : corner.x);
    float len = std::clamp(track * viewLen / contentLen, std::min(kBarMinLength, track), track);
    Vec2 lo = list_.minContainerOffset(), hi = list_.maxContainerOffset(),
         o = list_.contentOffset();
    // 0 with the start (top or left) of the content in view, 1 with its end.
    float s = vertical ? (o.y - lo.y) / (hi.y - lo.y) : (hi.x - o.x) / (hi.x - lo.x);
    float at = std::clamp(s, 0.f, 1.f) * (track - len);
    Rect bar = vertical ? Rect{view.width - corner.x - kBarThickness / 2,
                               view.height - corner.y - at - len, kBarThickness, len}
                        : Rect{corner.x + at, corner.y - kBarThickness / 2, len, kBarThickness};
    r.fillRect(bar, world, {80, 80, 80, static_cast<uint8_t>(150 * fade * opacity)});
}

}  // namespace plat
