/*
 * Drives the poem search scene through a harness and compares what it shows, stores and opens with
 * a database the test has written. A test first prepares the database and the stored search in the
 * settings, then opens the scene, which reads both. It then looks at the edit boxes, the result
 * list and the count label, or taps and waits before checking the settings, the trace and the
 * running scene. Clearing the trace just before the action under test keeps the scene's own
 * opening out of the counts.
 */
#include <gtest/gtest.h>

#include "browse/GateSence.h"
#include "platform/core/director.h"
#include "platform/storage/settings.h"
#include "platform/widgets/button.h"
#include "platform/widgets/edit_box.h"
#include "platform/widgets/list_view.h"
#include "poem_fixture.h"
#include "poems/Game630DetailSence.h"
#include "poems/Game630SearchSence.h"

namespace plimo::test {
namespace {

class SearchScene : public ::testing::Test {
  protected:
    // Replaces the running scene with a new one, so pointers and lists taken from an earlier call
    // must be fetched again.
    Game630SearchSence* open() {
        h_.run(Game630SearchSence::createScene());
        return h_.running<Game630SearchSence>();
    }
    // Null when no edit box carries the tag.
    plat::EditBox* box(int tag) {
        auto boxes = h_.findAll<plat::EditBox>([tag](plat::EditBox& b) { return b.tag() == tag; });
        return boxes.empty() ? nullptr : boxes.front();
    }
    void tapNode(const plat::Node& n) {
        auto [x, y] = h_.percentOf(n);
        h_.tap(x, y);
    }
    // The centre of a list item in window pixels.
    static float itemCentreY(plat::ListView& list, size_t index) {
        // The slot is in the coordinates of the inner container, which moves as the list scrolls;
        // converting it to world space makes it comparable with the list's own bounding box.
        plat::Rect slot = list.itemRect(index);
        return list.getInnerContainer()->convertToWorldSpace({slot.midX(), slot.midY()}).y;
    }

    // Declared before sound_, so the harness is built first and destroyed last.
    SceneHarness h_;
    SoundSwitch sound_{true};
};

// Of the library only poem 5 matches author and verse together: poem 7 is by the same author but
// has 月 in its title alone, and poems 3 and 4 contain 月 but have no known author. The search must
// give the same answer with and without the index.
TEST_F(SearchScene, ReopensWithTheStoredSearchItsResultsAndCount) {
    for (bool indexed : {false, true}) {
        SCOPED_TRACE(indexed ? "with the index" : "without the index");
        writeLibrary();
        if (indexed) addSearchIndex();
        storeSearch(h_, "李白", "", "月", 1);
        auto* s = open();
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(box(Game630SearchSence::kAuthorBoxTag)->getText(), "李白");
        EXPECT_EQ(box(Game630SearchSence::kTitleBoxTag)->getText(), "");
        EXPECT_EQ(box(Game630SearchSence::kVerseBoxTag)->getText(), "月");
        ASSERT_EQ(s->searchResults().size(), 1u);
        EXPECT_EQ(s->searchResults().row(0).id, 5);
        EXPECT_EQ(s->resultList()->itemCount(), 1u);
        EXPECT_NE(h_.findLabel(" 1 "), nullptr);  // "gong" and "game630_shou" around the count
        EXPECT_NE(h_.findLabel("静夜思"), nullptr);
        EXPECT_NE(h_.findLabel("李白"), nullptr);
    }
}

// SQLite normally creates a missing file when it opens one, so the last check makes sure that
// searching leaves no database behind.
TEST_F(SearchScene, WithoutADatabaseTheListIsEmptyAndTheBoxesKeepTheInputs) {
    storeSearch(h_, "李白", "x", "", 3);
    auto* s = open();
    EXPECT_EQ(s->resultList()->itemCount(), 0u);
    EXPECT_NE(h_.findLabel(" 0 "), nullptr);
    EXPECT_EQ(box(Game630SearchSence::kTitleBoxTag)->getText(), "x");
    EXPECT_TRUE(poemFiles(h_.dataDir()).empty());
}

TEST_F(SearchScene, TitlesLongerThan24BytesAreCutAtACharacterBoundary) {
    const std::string eight = "一二三四五六七八";  // 24 bytes
    // Characters here take 3 bytes. With one "a" in front, seven of them end at byte 22 and the
    // eighth covers 23 to 25, so the cut falls back to 22; with "ab" it falls back to 23; with
    // "abc" seven end exactly at 24. Bytes that form no character are cut at 24 as they are.
    const std::pair<std::string, std::string> cases[] = {
        {eight, eight},
        {eight + "九", eight + ".."},
        {std::string(25, 'a'), std::string(24, 'a') + ".."},
        {"a" + eight, "a一二三四五六七.."},    // the 24th byte is inside a character
        {"ab" + eight, "ab一二三四五六七.."},  // ...and here too
        {"abc" + eight, "abc一二三四五六七.."},
        {std::string(30, '\x80'), std::string(24, '\x80') + ".."},  // not UTF-8
    };
    for (const auto& [title, shown] : cases)
        EXPECT_EQ(Game630SearchSence::shortTitle(title), shown);
}

// Stored positions count from 1. With 60 poems, 0 and 61 lie just outside the range and must give
// the same offset as position 1.
TEST_F(SearchScene, ScrollsToCentreTheStoredPositionOrStaysAtTheTop) {
    writeManyPoems(60);
    storeSearch(h_, "", "", "", 1);
    plat::Vec2 top = open()->resultList()->contentOffset();
    storeSearch(h_, "", "", "", 61);
    EXPECT_EQ(open()->resultList()->contentOffset(), top);
    storeSearch(h_, "", "", "", 0);
    EXPECT_EQ(open()->resultList()->contentOffset(), top);

    // Position 30 is list index 29, far enough from both ends to be brought to the middle.
    storeSearch(h_, "", "", "", 30);
    auto& list = *open()->resultList();
    const float listCentre = list.worldBoundingBox().midY();
    EXPECT_NEAR(itemCentreY(list, 29), listCentre, 1.0f);
}

// Each item built shows the poem of its position, read when the item comes into view.
void expectItemsShowTheirPoems(SceneHarness& h, plat::ListView& list) {
    for (plat::Widget* item : list.items()) {
        // An item doesn't tell its position, so it is looked up by pointer. The loop ends because
        // the item comes from the list's built items; indexes that aren't built give null and are
        // passed over.
        size_t index = 0;
        while (list.itemAt(index) != item) ++index;
        // An empty search lists the poems by id, so index 0 holds "poem 1".
        const std::string title = "poem " + std::to_string(index + 1);
        // The label must be a child of this very item, or the right title on a neighbour would
        // pass.
        EXPECT_FALSE(h.findAll<plat::Label>([&](plat::Label& l) {
                          return l.string() == title && l.parent() == item;
                      }).empty())
            << title;
    }
}

TEST_F(SearchScene, AListOfEveryPoemBuildsOnlyTheItemsInView) {
    for (bool indexed : {false, true}) {
        SCOPED_TRACE(indexed ? "with the index" : "without the index");
        writeManyPoems(20000);
        if (indexed) addSearchIndex();
        // Opening near the end shows that items far down are built without building those before
        // them: position 19990 is index 19989.
        storeSearch(h_, "", "", "", 19990);
        auto* s = open();
        auto& list = *s->resultList();
        EXPECT_EQ(list.itemCount(), 20000u);
        EXPECT_NE(h_.findLabel(" 20000 "), nullptr);
        EXPECT_EQ(s->searchResults().idNumber(19999), 20000);
        ASSERT_NE(list.itemAt(19989), nullptr);
        expectItemsShowTheirPoems(h_, list);
        storeSearch(h_, "", "", "", 1);
        s = open();
        auto& top = *s->resultList();
        EXPECT_LT(top.items().size(), 20u);
        EXPECT_GT(top.items().size(), 0u);
        h_.drag(50, 20, 50, 40);
        h_.wait(2);
        // Checked again after scrolling, because items built on the way must not pile up.
        EXPECT_LT(top.items().size(), 20u);
        EXPECT_EQ(top.itemAt(0), nullptr);  // scrolled out and released
        expectItemsShowTheirPoems(h_, top);
    }
}

TEST_F(SearchScene, SearchStoresTheTypedInputsAndPositionOneAndRebuilds) {
    writeLibrary();
    // Position 4 differs from the 1 expected later, so the check proves that the search button
    // resets it.
    storeSearch(h_, "", "", "", 4);
    open();
    // The tap gives the box the focus; the typed text goes to the box tapped last.
    tapNode(*box(Game630SearchSence::kAuthorBoxTag));
    h_.type("李白");
    tapNode(*box(Game630SearchSence::kVerseBoxTag));
    h_.type("月");
    h_.clearTrace();
    auto buttons = h_.findAll<plat::Button>(
        [](plat::Button& b) { return b.tag() == Game630SearchSence::kSearchTag; });
    ASSERT_EQ(buttons.size(), 1u);
    tapNode(*buttons.front());
    h_.wait(1.5);
    // The "?" default would show a missing key, which an empty default would hide behind an empty
    // input.
    EXPECT_EQ(h_.settings().getString("game630_userInput_author", "?"), "李白");
    EXPECT_EQ(h_.settings().getString("game630_userInput_shiming", "?"), "");
    EXPECT_EQ(h_.settings().getString("game630_userInput_shiju", "?"), "月");
    EXPECT_EQ(h_.settings().getInt("game630_userSelectItemIndex", 0), 1);
    EXPECT_EQ(scenesStarted(h_), std::vector<std::string>{"Game630SearchSence"});
    ASSERT_EQ(h_.trace("effect").size(), 1u);
    EXPECT_EQ(h_.trace("effect")[0].get("file"), "ef_btn.mp3");
    // The search starts a new scene of the same class, so the pointer is taken again after the
    // wait.
    auto* s = h_.running<Game630SearchSence>();
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->searchResults().size(), 1u);
    EXPECT_EQ(s->searchResults().row(0).id, 5);
}

TEST_F(SearchScene, TwoQuickTapsOnResultsOpenOneDetailScene) {
    writeLibrary();
    storeSearch(h_, "", "", "", 1);
    auto* s = open();
    auto& list = *s->resultList();
    // By id the library runs 2, 3, 4, 5, 7, 8, 9. Index 1 is therefore poem 3, stored as position
    // 2.
    ASSERT_NE(list.itemAt(1), nullptr);
    auto [x, y] = h_.percentOf(*list.itemAt(1));
    h_.clearTrace();
    h_.press(x, y);
    h_.release(x, y);
    // A second selection that reaches the list before the scene change has begun.
    s->selectedItemEvent(&list, plat::ListViewEventType::SelectedItemEnd);
    // One scene and one sound show that the second selection was ignored altogether, not just its
    // scene change.
    h_.wait(1.5);
    EXPECT_EQ(scenesStarted(h_), std::vector<std::string>{"Game630DetailSence"});
    EXPECT_EQ(h_.trace("effect").size(), 1u);
    EXPECT_EQ(Game630DetailSence::shiCiId, 3);
    EXPECT_EQ(h_.settings().getInt("game630_userSelectItemIndex", 0), 2);
}

TEST_F(SearchScene, BackOpensTheStoredSectionWithAFlip) {
    writeLibrary();
    // The stored section must reach the next scene through the static GateSence::itemNo, checked
    // below.
    h_.settings().setInt("savedItemNo", 3);
    open();
    h_.clearTrace();
    h_.back();
    h_.wait(1.5);
    auto scenes = h_.trace("scene");
    ASSERT_EQ(scenes.size(), 1u);
    EXPECT_EQ(scenes[0].get("name"), "GateSence");
    EXPECT_EQ(scenes[0].get("transition"), "flipx");
    EXPECT_EQ(GateSence::itemNo, 3);
    EXPECT_TRUE(GateSence::changeBgMusic);
}

}  // namespace
}  // namespace plimo::test
