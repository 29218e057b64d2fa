// The My centre, the collected-information list, the correction menu and the menu's way in.

#include <string>
#include <vector>

#include "mycentre/CommentSence.h"
#include "mycentre/DelAccountSence.h"
#include "mycentre/MyCollectInfoSence.h"
#include "mycentre/MySence.h"
#include "mycentre/XinXiGengZhengSence.h"
#include "mycentre/mycentre_fixture.h"
#include "platform/core/label.h"
#include "platform/storage/text_table.h"
#include "platform/widgets/list_view.h"

namespace plimo::test {
namespace {

// The seven buttons from the top: the one at 30 % is tag 7, the one at 20 % tag 6.
struct MyButton {
    // Percent of the screen height, growing upwards: the top button has 80.
    float y;
    int tag;            // for the trace of a failure
    const char* scene;  // the scene it opens, or "" for a web page
    const char* page;   // the page's path on the static-content host
};
// A row fills either scene or page. The test chooses its checks by whether scene is empty, so a
// row with neither would be expected to open the bare host.
const MyButton kMyButtons[] = {
    {80, 1, "CommentSence", ""},        {70, 2, "DelAccountSence", ""},
    {60, 3, "XinXiGengZhengSence", ""}, {50, 4, "MyCollectInfoSence", ""},
    {40, 5, "", PLIMO_SDK_PAGE_PATH},   {30, 7, "", "/html/grxx_tsjb/grxx_tsjb.html"},
    {20, 6, "CheHuiYszcSence", ""},
};

// Two switch states times seven buttons give fourteen passes, each on a newly opened My centre, so
// no pass depends on where the one before it ended.
TEST_F(MyCentreTest, MyCentreButtonsOpenTheirScenesOrPagesAndClickOnlyWithTheSoundOn) {
    for (bool soundOn : {true, false}) {
        SoundSwitch sound(soundOn);
        for (const MyButton& b : kMyButtons) {
            SCOPED_TRACE(b.tag);
            open<MySence>();
            // Cleared after opening, so that the click and url counts below hold only what this
            // tap causes.
            h->clearTrace();
            h->tap(50, b.y);
            h->wait(1.1);
            EXPECT_EQ(clicks(), soundOn ? 1 : 0);
            if (*b.scene) {
                EXPECT_EQ(h->runningName(), b.scene);
                EXPECT_TRUE(h->trace("url").empty());
            } else {
                // A web page leaves the My centre running, so only the url trace can show that the
                // button worked.
                EXPECT_EQ(h->runningName(), "MySence");
                ASSERT_EQ(h->trace("url").size(), 1u);
                EXPECT_EQ(h->trace("url")[0].get("url"),
                          std::string("https://") + PLIMO_STATIC_HOST + b.page);
            }
        }
    }
}

// The button test compares only the address. Here both paths are fetched directly, without a
// scene, so a page the service lacks is noticed.
TEST_F(MyCentreTest, TheLocalServiceServesBothMyCentrePages) {
    for (const char* page : {PLIMO_SDK_PAGE_PATH, "/html/grxx_tsjb/grxx_tsjb.html"}) {
        auto r = service.client()->Get(page);
        ASSERT_TRUE(r) << page;
        EXPECT_EQ(r->status, 200) << page;
    }
}

// The back arrow and the back key of the My centre, the list and the correction menu flip back
// with the click, whatever the switch.
TEST_F(MyCentreTest, BackArrowsAndBackKeysFlipBackWithTheClick) {
    // One click is still expected in every pass below, unlike the My centre's own buttons, which
    // are silent with the switch off.
    SoundSwitch off(false);
    struct Back {
        std::shared_ptr<plat::Scene> (*create)();
        float x, y;
        const char* to;
    };
    for (const Back& b : {Back{MySence::createScene, 10, 7, "MenuSence"},
                          Back{MyCollectInfoSence::createScene, 10, 6, "MySence"},
                          Back{XinXiGengZhengSence::createScene, 10, 7, "MySence"}}) {
        // False taps the arrow at the scene's own position, true presses the back key; both must
        // end in the same scene with the same transition.
        for (bool key : {false, true}) {
            h->run(b.create());
            h->clearTrace();
            if (key)
                h->back();
            else
                h->tap(b.x, b.y);
            h->wait(1.1);
            EXPECT_EQ(h->runningName(), b.to);
            EXPECT_EQ(clicks(), 1);
            // Must hold before back() below, which is undefined on an empty vector.
            ASSERT_FALSE(h->trace("scene").empty());
            EXPECT_EQ(h->trace("scene").back().get("transition"), "flipx");
        }
    }
}

TEST_F(MyCentreTest, CorrectionMenuOpensBothCorrectionsWithTheClickOnlyWithTheSoundOn) {
    for (bool soundOn : {true, false}) {
        SoundSwitch sound(soundOn);
        // Only the first element names std::pair; the second takes its type from it.
        for (auto [tag, scene] :
             {std::pair{1, "AccountUpdateSence"}, {2, "AccountUpdateTsjbSence"}}) {
            open<XinXiGengZhengSence>();
            h->clearTrace();
            tapNode(h->findByTag(tag));
            h->wait(1.1);
            EXPECT_EQ(h->runningName(), scene);
            EXPECT_EQ(clicks(), soundOn ? 1 : 0);
        }
    }
}

class CollectedListTest : public MyCentreTest {
  protected:
    const std::string& t(const std::string& key) { return h->engine().texts().get(key); }
    // The texts of the list's labels, in order.
    std::vector<std::string> listTexts() {
        // Looks only at the direct children of each item and skips those that are not labels. The
        // result is flat, item after item, and expectRows relies on that order for its indexes.
        std::vector<std::string> out;
        auto* list = h->running<MyCollectInfoSence>()->list();
        for (auto* item : list->items())
            for (auto& child : item->children())
                if (auto* label = dynamic_cast<plat::Label*>(child.get()))
                    out.push_back(label->string());
        return out;
    }
    int count(const std::vector<std::string>& texts, const std::string& s) {
        return static_cast<int>(std::count(texts.begin(), texts.end(), s));
    }
    // Takes four values in row order: identifier, package, feedback, complaint; an empty one means
    // not collected. Settings must be stored before the call, because it opens the list itself.
    // The list stays open, so a caller may read listTexts() afterwards. A failed ASSERT leaves
    // only this function, not the calling test.
    void expectRows(const std::vector<std::string>& values) {
        open<MyCollectInfoSence>();
        auto texts = listTexts();
        ASSERT_EQ(texts.size(), 28u) << "four rows of seven labels";
        int collected = 0;
        for (size_t row = 0; row < 4; ++row) {
            const bool yes = !values[row].empty();
            collected += yes;
            // The sixth label of a row tells whether the value is collected, the seventh its
            // content. For the third row these are texts[19] and texts[20].
            EXPECT_EQ(texts[row * 7 + 5],
                      t(yes ? "my_cinfo_qingkuang_yes" : "my_cinfo_qingkuang_no"))
                << "row " << row + 1;
            EXPECT_EQ(texts[row * 7 + 6], yes ? t("my_cinfo_infocontent_yes") + values[row]
                                              : t("my_cinfo_infocontent_no"))
                << "row " << row + 1;
        }
        // Counted over the whole list: the category caption is the same in each row, so four rows
        // give four.
        EXPECT_EQ(count(texts, t("my_cinfo_left_category")), 4);
    }
};

// The identifier is stored, yet with neither a feedback nor a complaint all four rows must read as
// not collected.
TEST_F(CollectedListTest, AFreshInstallationShowsNothingCollectedNotEvenTheIdentifier) {
    h->settings().setString("user_id", "1234561766000000");
    expectRows({"", "", "", ""});
    EXPECT_EQ(listTexts()[0], t("my_cinfo_title_userid"));
    // Index 21 is 3 * 7, the first label of the fourth row, as index 0 is that of the first.
    EXPECT_EQ(listTexts()[21], t("my_cinfo_title_tsjb_content"));
}

TEST_F(CollectedListTest, AfterOneFeedbackItsTextTheIdentifierAndThePackageAreListed) {
    h->settings().setString("user_id", "1234561766000000");
    auto* form = open<CommentSence>();
    // The list shows each line break as a space, so the two typed lines come back as one text with
    // a space at its end.
    typeInto(form->contentBox(), "第一行\n第二行\n");
    tapNode(form->commitButton());
    expectRows({"1234561766000000", "com.veldor.plimo", "第一行 第二行 ", ""});
}

// The complaint goes straight into the settings without its form: the stored text alone is enough
// to make the identifier and the package count as collected.
TEST_F(CollectedListTest, AfterOnlyAComplaintTheFeedbackRowStaysEmpty) {
    h->settings().setString("user_id", "1234561766000000");
    h->settings().setString("user_jubao_content", "投诉内容");
    expectRows({"1234561766000000", "com.veldor.plimo", "", "投诉内容"});
}

// Deletion keeps user_id but empties the texts, so the list falls back to the state of a fresh
// installation.
TEST_F(CollectedListTest, AfterADeletionNothingIsCollected) {
    h->settings().setString("user_id", "1234561766000000");
    h->settings().setString("user_comment", "意见");
    h->settings().setString("user_jubao_content", "投诉内容");
    open<DelAccountSence>();
    tapNode(h->findByTag(ServiceFormSence::kSubmitTag));
    expectRows({"", "", "", ""});
}

// The menu's My button and report button, reached from a started app.
TEST_F(MyCentreTest, MenuOpensTheMyCentreAndTheReportForm) {
    // Destroys the old harness first; assigning the new one directly would construct it while the
    // old one still exists on the same data folder.
    h.reset();
    h = std::make_unique<SceneHarness>(serviceOptions(data.path()));
    // Stored before the start, so that the app finds the consent when it comes up.
    h->settings().setBool("isUserAgreeYszc", true);
    ASSERT_TRUE(startApp(*h));
    for (auto [x, y, scene] : {std::tuple{91.f, 52.f, "MySence"}, {9.f, 34.f, "JubaoSence"}}) {
        h->clearTrace();
        h->tap(x, y);
        h->wait(1.1);
        EXPECT_EQ(h->runningName(), scene);
        EXPECT_EQ(h->trace("scene").back().get("transition"), "fade");
        h->back();
        h->wait(1.1);
        // An ASSERT, because the next pass taps a position that means something only on the menu.
        ASSERT_EQ(h->runningName(), "MenuSence");
    }
}

}  // namespace
}  // namespace plimo::test
