#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "app/BaseSence.h"
#include "platform/widgets/edit_box.h"
#include "poems/PoemResults.h"
#include "poems/ResourcesDbSqliteManager.h"

namespace plat {
class ListView;
class Widget;
enum class ListViewEventType;
enum class TouchEventType;
}  // namespace plat

// The entry of the poem library: three search inputs (author, poem title, verse), the poems that
// the last search found with their authors and their count. The inputs and the chosen position
// live in the settings, so the scene always reopens with the last search scrolled to the last
// chosen poem. The list builds only the rows in view, so a search that finds every poem of a
// large corpus costs what its visible rows cost.
class Game630SearchSence : public BaseSence, public plat::EditBoxDelegate {
  public:
    static constexpr int kSearchTag = 1, kBackTag = 2;
    static constexpr int kTitleBoxTag = 1, kVerseBoxTag = 2, kAuthorBoxTag = 3;
    static constexpr size_t kTitleBytes = 24;

    static std::shared_ptr<plat::Scene> createScene();
    static std::shared_ptr<Game630SearchSence> create();

    // The poems matching every non-empty input, in ascending id order.
    PoemResults searchFromDb(const std::string& author, const std::string& title,
                             const std::string& verse);
    void onButtonClicked(plat::Widget* sender, plat::TouchEventType type);
    void selectedItemEvent(plat::Widget* sender, plat::ListViewEventType type);
    void keyback() override;
    void editBoxEditingDidBegin(plat::EditBox* box) override;

    // The results by position: row i - 1 is the poem at 1-based position i.
    PoemResults& searchResults() { return searchResults_; }
    plat::ListView* resultList() const { return list_; }

    // A title as the list shows it: longer than 24 bytes, it is cut there (backing off to the
    // start of a character cut in two) and ".." follows.
    static std::string shortTitle(std::string_view title);

  protected:
    void buildElements() override;

  private:
    void addCaption(const std::string& key, float py);
    plat::EditBox* addEditBox(float py, int tag);
    void runStoredSearch();
    void addButton(const std::string& picture, float py, int tag);
    void addResultList();
    std::shared_ptr<plat::Widget> makeItem(size_t position);
    void scrollToStoredPosition();
    void addCountLabel();

    ResourcesDbSqliteManager db_;
    PoemResults searchResults_;
    bool selectionEnabled_ = true;
    plat::EditBox *authorBox_ = nullptr, *titleBox_ = nullptr, *verseBox_ = nullptr;
    plat::ListView* list_ = nullptr;
    plat::Size itemSize_;
};
