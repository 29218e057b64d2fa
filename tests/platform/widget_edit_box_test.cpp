// Edit boxes: focus by touch, typed text cut to the maximum length, bad input cleaned.
#include <gtest/gtest.h>

#include "platform/input/event_dispatcher.h"
#include "platform/text/utf8.h"
#include "platform/widgets/widgets.h"
#include "widget_support.h"

using namespace plat;
using plimo::test::picture;
using plimo::test::sceneAround;
using plimo::test::SceneHarness;
using plimo::test::TempDir;

namespace {

// Begin, end and return share one log so that their order can be compared; changed texts go to a
// separate list.
struct Recorder : EditBoxDelegate {
    void editBoxEditingDidBegin(EditBox*) override { log.push_back("begin"); }
    void editBoxEditingDidEnd(EditBox*) override { log.push_back("end"); }
    void editBoxTextChanged(EditBox*, const std::string& text) override { changes.push_back(text); }
    void editBoxReturn(EditBox*) override { log.push_back("return"); }
    std::vector<std::string> log, changes;
};

// One box 300 x 100 centred at (240, 400) of the 480 x 800 window (tap at 50 %, 50 %).
class EditBoxTest : public ::testing::Test {
  protected:
    // The box goes into whatever `layer` holds at the time, so a test that wants a fresh screen
    // replaces `layer` first, then calls this and start().
    EditBox* makeBox(EditBoxInputMode mode, int maxLength) {
        auto* b = layer->add(EditBox::create(
            {300, 100}, picture(dir.path(), "bg.png", 30, 30, {250, 250, 250, 255})));
        b->setPosition(240, 400);
        b->setFont("Marker Felt", 30);
        b->setPlaceHolder("type here");
        b->setMaxLength(maxLength);
        b->setInputMode(mode);
        b->setDelegate(&rec);
        return b;
    }
    void start() { h.run(sceneAround(layer)); }
    // The label is recognised by its string being equal to the box's placeholder text; null means
    // no direct child matches.
    Label* placeholderOf(EditBox* b) {
        for (auto& c : b->children())
            if (auto* l = dynamic_cast<Label*>(c.get()); l && l->string() == b->placeHolder())
                return l;
        return nullptr;
    }

    SceneHarness h;
    TempDir dir;
    std::shared_ptr<Layer> layer = std::make_shared<Layer>();
    Recorder rec;
};

TEST_F(EditBoxTest, TapGivesFocusTypingFillsItAndATapOutsideEndsEditing) {
    auto* b = makeBox(EditBoxInputMode::SingleLine, 20);
    start();
    h.type("ignored");
    EXPECT_EQ(b->getText(), "") << "no focus, no text";
    ASSERT_NE(placeholderOf(b), nullptr);
    EXPECT_TRUE(placeholderOf(b)->isVisible());

    h.tap(50, 50);
    EXPECT_TRUE(b->isEditing());
    h.type("李白");
    h.type(" poem");
    EXPECT_EQ(b->getText(), "李白 poem");
    EXPECT_FALSE(placeholderOf(b)->isVisible());
    h.engine().events().backspace();
    EXPECT_EQ(b->getText(), "李白 poe");
    // There is one entry per accepted input, each with the full text after it. The word typed
    // before the box had focus left no entry.
    EXPECT_EQ(rec.changes, (std::vector<std::string>{"李白", "李白 poem", "李白 poe"}));

    // 90 % of 800 is 720, well outside the box, which spans 350 to 450 vertically.
    h.tap(50, 90);
    EXPECT_FALSE(b->isEditing());
    h.type("x");
    EXPECT_EQ(b->getText(), "李白 poe");
    EXPECT_EQ(rec.log, (std::vector<std::string>{"begin", "end"}));

    b->setEnabled(false);
    h.tap(50, 50);
    EXPECT_FALSE(b->isEditing()) << "a disabled box takes no focus";
}

TEST_F(EditBoxTest, The501stCharacterIsRefused) {
    auto* b = makeBox(EditBoxInputMode::MultiLine, 500);
    start();
    h.tap(50, 50);
    // 499 one-byte letters and one three-byte character make 500 characters but 502 bytes, so a
    // limit that counted bytes would fail here.
    std::string five(499, 'a');
    h.type(five);
    h.type("字");
    EXPECT_EQ(utf8::length(b->getText()), 500u);
    size_t changes = rec.changes.size();
    h.type("b");
    h.type("字");
    EXPECT_EQ(utf8::length(b->getText()), 500u);
    // substr counts bytes; offset 499 is right because the characters before it take one byte
    // each.
    EXPECT_EQ(b->getText().substr(499), "字");
    EXPECT_EQ(rec.changes.size(), changes) << "refused input changes nothing";
}

TEST_F(EditBoxTest, BadInputIsCleanedAndCutAtACharacterBoundary) {
    struct Case {
        const char* what;
        EditBoxInputMode mode;
        int max;
        std::string input, expected;
    };
    // The literal is split because a hex escape takes every hex digit that follows, and the b
    // would be read as part of it. The three bad bytes ff, fe and c3 each become one replacement
    // character.
    const std::string invalid =
        "a\xff\xfe"
        "b\xc3";  // stray bytes and a cut-off sequence
    const std::string replacement = "\xEF\xBF\xBD";
    // In the multi-line case a carriage return with line feed gives one break, and a lone carriage
    // return gives one as well. In the emoji case a maximum of 3 keeps two emoji and the x between
    // them.
    const std::vector<Case> cases = {
        {"invalid UTF-8 is replaced", EditBoxInputMode::SingleLine, 20, invalid,
         "a" + replacement + replacement + "b" + replacement},
        {"control characters dropped", EditBoxInputMode::SingleLine, 20,
         "a\tb\x01\x7f"
         "c\nd",
         "abcd"},
        {"multi-line keeps line breaks", EditBoxInputMode::MultiLine, 20,
         "a\r\nb\rc\n\x02"
         "d",
         "a\nb\nc\nd"},
        {"emoji kept, one character each", EditBoxInputMode::SingleLine, 3, "😀x🐼y", "😀x🐼"},
        {"cut at the maximum", EditBoxInputMode::MultiLine, 500, std::string(10000, 'z'),
         std::string(500, 'z')},
        {"CJK cut by characters", EditBoxInputMode::SingleLine, 2, "床前明月光", "床前"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case runs through both the keyboard and setText, so the two paths must clean and
        // cut alike. A new layer per pass keeps the previous box out of the scene.
        for (bool typed : {true, false}) {
            layer = std::make_shared<Layer>();
            auto* b = makeBox(c.mode, c.max);
            start();
            if (typed) {
                h.tap(50, 50);
                h.type(c.input);
            } else {
                b->setText(c.input);
            }
            EXPECT_EQ(b->getText(), c.expected) << (typed ? "typed" : "set from code");
            h.frames(1);  // drawn without trouble
        }
    }
}

TEST_F(EditBoxTest, ReturnEndsSingleLineEditingAndBreaksTheLineInMultiLine) {
    auto* single = makeBox(EditBoxInputMode::SingleLine, 20);
    start();
    h.tap(50, 50);
    h.type("ab");
    h.engine().events().enter();
    EXPECT_EQ(single->getText(), "ab");
    EXPECT_FALSE(single->isEditing());
    // The delegate hears of the return before the end of editing, and the log comparison fixes
    // that order.
    EXPECT_EQ(rec.log, (std::vector<std::string>{"begin", "return", "end"}));

    // The recorder still holds the first box's entries, so the second half checks only text and
    // focus.
    layer = std::make_shared<Layer>();
    auto* multi = makeBox(EditBoxInputMode::MultiLine, 20);
    start();
    h.tap(50, 50);
    h.type("ab");
    h.engine().events().enter();
    h.type("c");
    EXPECT_EQ(multi->getText(), "ab\nc");
    EXPECT_TRUE(multi->isEditing());
}

TEST_F(EditBoxTest, MaxLengthAndSetTextCutExistingTextWithoutTellingTheDelegate) {
    auto* b = makeBox(EditBoxInputMode::SingleLine, EditBox::kUnlimited);
    start();
    b->setText("一二三四五");
    // Lowering the limit must cut text already in the box, here from five characters to three, and
    // neither this nor setText may reach the delegate.
    b->setMaxLength(3);
    EXPECT_EQ(b->getText(), "一二三");
    EXPECT_TRUE(rec.changes.empty());
    EXPECT_TRUE(rec.log.empty());
}

}  // namespace
