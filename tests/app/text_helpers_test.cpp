/*
 * Pins down the small text and time helpers by calling them with literal inputs: number to text,
 * splitting, replacing in place and the current time.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "app/GameUtil.h"

namespace {

TEST(NumberText, SignedDecimalWithoutPadding) {
    for (int n : {0, 7, 36, -1, -5, 2147483647}) {
        EXPECT_EQ(int2str(n), std::to_string(n));
        EXPECT_EQ(changeIntToString(n), int2str(n));
    }
    EXPECT_EQ(int2str(-5), "-5");
}

TEST(Split, DelimiterIsASetOfCharactersAndEmptyPiecesCount) {
    struct Case {
        std::string text, delimiters;
        std::vector<std::string> pieces;
    };
    const Case cases[] = {
        {"a||b", "||", {"a", "", "b"}}, {"a|", "|", {"a", ""}},           {"", ",", {""}},
        {"abc", "x", {"abc"}},          {"a,b;c", ",;", {"a", "b", "c"}},
    };
    for (const Case& c : cases) {
        // The entry already in the vector shows that split appends to its output and does not
        // clear it.
        std::vector<std::string> out{"kept"};
        split(c.text, c.delimiters, out);
        std::vector<std::string> expected{"kept"};
        expected.insert(expected.end(), c.pieces.begin(), c.pieces.end());
        EXPECT_EQ(out, expected) << "'" << c.text << "' by '" << c.delimiters << "'";
    }
}

TEST(StringReplace, ReplacesEveryOccurrenceWithoutSearchingInsertedText) {
    std::string lines = "a||b||c";
    string_replace(lines, "||", "\n");
    EXPECT_EQ(lines, "a\nb\nc");

    // Each inserted "aa" contains the search text; scanning it again would never end. Three
    // letters must become exactly six.
    std::string grown = "aaa";
    string_replace(grown, "a", "aa");
    EXPECT_EQ(grown, "aaaaaa");

    std::string shrunk = "x--y--";
    string_replace(shrunk, "--", "");
    EXPECT_EQ(shrunk, "xy");
}

TEST(DateUtils, WholeSecondsSince1970) {
    double before = static_cast<double>(std::time(nullptr));
    double now = DateUtils::getMillSecond();
    double after = static_cast<double>(std::time(nullptr));
    // Converting to an integer and back drops any fraction, so equality proves the value is whole.
    EXPECT_EQ(now, static_cast<double>(static_cast<long long>(now)));
    // std::time may read a coarser clock that lags the precise one by a tick.
    EXPECT_GE(now, before);
    // The spare second covers a second boundary passing between the clocks' readings.
    EXPECT_LE(now, after + 1);
}

}  // namespace
