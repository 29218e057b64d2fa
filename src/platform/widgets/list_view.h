#pragma once

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "platform/widgets/scroll_view.h"

namespace plat {

enum class ListViewEventType { SelectedItemStart, SelectedItemEnd };
using ListViewEventHandler = std::function<void(Widget* sender, ListViewEventType type)>;

// A scroll view that lines items up along one axis (top to bottom, or left to right) with a margin
// between them; items keep their own size and are centred across the list. Touching an item
// reports SelectedItemStart; releasing the touch without having scrolled reports SelectedItemEnd,
// and getCurSelectedIndex() gives the item's 0-based index. A drag selects nothing.
//
// Two ways to fill it: append ready-made items with pushBackCustomItem, or give the item count and
// one item size with setItemFactory: the list then asks the factory only for the items in view (and
// one beyond each end), and releases items that scroll out, so a list of any length costs what
// its visible items cost.
class ListView : public ScrollView {
  public:
    using ItemFactory = std::function<std::shared_ptr<Widget>(size_t index)>;
    static constexpr long kNoSelection = -1;

    static std::shared_ptr<ListView> create();
    ListView();

    void setDirection(ScrollDirection d);
    void setItemsMargin(float margin);
    float itemsMargin() const { return margin_; }
    // Where the scroll bar runs: for a vertical list x from the right edge and y from the top and
    // bottom ends; for a horizontal list y from the bottom edge and x from the left and right ends.
    void setScrollBarPositionFromCorner(Vec2 p) { barCorner_ = p; }
    Vec2 scrollBarPositionFromCorner() const { return barCorner_; }
    void setScrollBarEnabled(bool on);
    void setContentSize(Size s) override;

    void pushBackCustomItem(std::shared_ptr<Widget> item);
    void removeAllItems();
    void setItemFactory(size_t count, Size itemSize, ItemFactory factory);

    size_t itemCount() const;
    // Appended items in order; for the factory form, the items that exist now (in index order).
    std::vector<Widget*> items() const;
    // The item at index, or nullptr when it is not built (factory form, out of view).
    Widget* itemAt(size_t index) const;
    // Rectangle of an item in the container's coordinates.
    Rect itemRect(size_t index) const;

    void addEventListener(ListViewEventHandler h) { selectHandler_ = std::move(h); }
    long getCurSelectedIndex() const { return selected_; }

    // Scrolls at once, no animation, so that the item's centre is at the list's centre as far as
    // the content range allows.
    void jumpToItem(size_t index);

  protected:
    void offsetChanged() override;
    void touchStarted(const Touch& t) override;
    void tapped(const Touch& t) override;

  private:
    bool vertical() const { return direction() == ScrollDirection::Vertical; }
    float pitch() const;
    void relayout();
    void appendSlot(Widget& item);
    void placeItem(Widget& item, const Rect& slot);
    void buildVisibleItems();
    long indexAt(Vec2 world) const;

    float margin_ = 0;
    Vec2 barCorner_;
    Node* bar_ = nullptr;
    long selected_ = kNoSelection;
    long touchedIndex_ = kNoSelection;
    ListViewEventHandler selectHandler_;

    // Appended form.
    std::vector<std::shared_ptr<Widget>> items_;
    std::vector<Rect> slots_;
    // Factory form.
    ItemFactory factory_;
    size_t count_ = 0;
    Size itemSize_;
    std::map<size_t, Widget*> built_;
};

}  // namespace plat
