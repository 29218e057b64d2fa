/*
 * Checks that a poem search gives the same rows, in id order, through the plain LIKE query and
 * through the FTS5 index, and that unreadable or absent database files end in empty results. The
 * LIKE query run by searchRows serves as the yardstick, and the rows of find are compared with it.
 * Libraries are written to the path of the current harness, so a harness has to exist before one
 * is written. The paging test needs no database and feeds the result list from a lambda.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <regex>

#include "platform/text/utf8.h"
#include "poem_fixture.h"
#include "poems/PoemSearch.h"
#include "poems/ResourcesDbSqliteManager.h"

namespace plimo::test {
namespace {

// Keeps the order of the rows, so comparing the ids also checks the sorting. A row without an id
// column makes at() throw, which fails the test.
std::vector<std::string> idsOf(const DbRows& rows) {
    std::vector<std::string> ids;
    for (const auto& r : rows) ids.push_back(r.at("id"));
    return ids;
}

// The LIKE query through the general bound-parameter form, as maps.
DbRows searchRows(ResourcesDbSqliteManager& db, const std::string& author, const std::string& title,
                  const std::string& verse) {
    // A failed open ends as an empty result, just like a search without matches. Tests of bad
    // files rely on this, and others compare with expected ids so that the two are not confused.
    if (!db.openSqliteDatebase(poem_search::kDatabase)) return {};
    const poem_search::Query q = poem_search::build(author, title, verse);
    DbRows rows = db.searchData(q.sql, q.params);
    db.closeDataBase();
    return rows;
}

// Turns rows of text into the typed rows that find returns, so that both can be compared with ==.
// The id must be a number, as stoll throws on other text.
std::vector<PoemRow> poemRowsOf(const DbRows& rows) {
    std::vector<PoemRow> out;
    for (const auto& r : rows)
        out.push_back({std::stoll(r.at("id")), r.at("d_title"), r.at("d_name")});
    return out;
}

// Every row of a search's results, read as the list reads them.
std::vector<PoemRow> rowsOf(PoemResults results) {
    std::vector<PoemRow> rows;
    // Rows are fetched one by one through row(), so a long result is put together across several
    // pages and the comparison covers the paging as well.
    for (size_t i = 0; i < results.size(); ++i) rows.push_back(results.row(i));
    return rows;
}

// The harness is declared first, so the data folder it provides is there before the manager is
// built and until after it is gone.
class PoemDb : public ::testing::Test {
  protected:
    SceneHarness h_;
    ResourcesDbSqliteManager db_;
};

struct SearchCase {
    const char* what;
    std::string author, title, verse;
    std::vector<std::string> ids;
};

TEST_F(PoemDb, SearchFiltersByEveryInputWithBoundPatternsInIdOrder) {
    writeLibrary();
    const std::vector<std::string> all{"2", "3", "4", "5", "7", "8", "9"};
    // Inputs are matched as parts of a text and combined with "and": author and title each match
    // something in the last empty pairing, yet no poem has both. A lone "%" is still LIKE's
    // wildcard and matches everything, while "50%" narrows the list to poem 8. The quoted SQL is
    // bound as plain text and so matches nothing.
    const SearchCase cases[] = {
        {"every input empty", "", "", "", all},
        {"author", "李白", "", "", {"5", "7"}},
        {"apostrophe in the author", "O'Neil", "", "", {"9"}},
        {"apostrophe in the title", "", "'", "", {"9"}},
        {"percent alone is a wildcard", "", "%", "", all},
        {"percent inside the title", "", "50%", "", {"8"}},
        {"verse", "", "", "月", {"3", "4", "5"}},
        {"author and verse", "李白", "", "月", {"5"}},
        {"author and title that never meet", "李白", "春", "", {}},
        {"all three", "杜甫", "望", "国", {"2"}},
        {"injection attempt", "' or 1=1 --", "", "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DbRows rows = searchRows(db_, c.author, c.title, c.verse);
        EXPECT_EQ(idsOf(rows), c.ids);
        EXPECT_EQ(rowsOf(poem_search::find(db_, c.author, c.title, c.verse)), poemRowsOf(rows));
        // find opens the database by itself, so it must also have closed it again by the time its
        // rows have been read.
        EXPECT_FALSE(db_.isOpen());
    }
}

// A library at scale: poems with ids far from their positions whose texts, titles and names
// draw on a few characters and phrases: ASCII letters of both cases, an accented letter of both
// cases, LIKE's wildcards, an apostrophe, "#" and FTS5's operators; authors with a NULL or empty
// name, poems with a NULL author or one without a row; then the builder's index.
void writeScaleLibrary() {
    // Decoded to whole characters, so that a random pick cannot cut a multi-byte character in the
    // middle.
    const std::vector<char32_t> alphabet = plat::utf8::decode(
        "床前明月光疑是地上霜举头望低思故乡李白静夜春风花人不知何处，。#'%_ AaRrOoCkÉé");
    const std::vector<std::string> phrases{"床前明月光",       "明月", "月光月", "李白",
                                           "Rock'n",           "50%",  "v:月",   "NEAR(月 光)",
                                           "\"月\" OR \"光\"", "月*",  "^月",    "-月"};
    // The fixed seed makes a failing case repeatable with the same build of the test.
    std::mt19937 random(630);
    auto text = [&](int shortest, int longest) {
        std::string out;
        // The length counts pieces, not characters: about one piece in eight is a whole phrase, so
        // phrases turn up often enough for the searches to find them.
        for (int n = std::uniform_int_distribution(shortest, longest)(random); n > 0; --n)
            out += random() % 8 == 0 ? phrases[random() % phrases.size()]
                                     : plat::utf8::encode(alphabet[random() % alphabet.size()]);
        return out;
    };
    // Authors 41 and 42 have a NULL and an empty name, and the poems are spread over ids 1 to 42,
    // so both are used.
    std::vector<FixtureAuthor> authors{{41, std::nullopt}, {42, ""}};
    for (int id = 1; id <= 40; ++id) authors.push_back({id, text(1, 3)});
    std::vector<FixturePoem> poems;
    for (int i = 0; i < 3000; ++i) {
        // Of every 50 poems the first has no author and the second names author 999, who has no
        // row. The others take 1 + i % 42, so i = 40 gives author 41, the one with the NULL name.
        const std::optional<int> author =
            i % 50 == 0 ? std::nullopt : std::optional<int>(i % 50 == 1 ? 999 : 1 + i % 42);
        // Ids run 7, 10, 13 up to 9004, so code that mixed up an id with a position in the list
        // would show. The braces fix the order of the two text() calls, so the title takes its
        // random numbers before the verse.
        poems.push_back({3 * i + 7, text(1, 8), author, text(0, 40)});
    }
    writePoemDb(poemDbPath(), authors, poems);
    // Comes last, as the index is built from the rows already written.
    addSearchIndex();
}

// Puts the library from the test assets in place. No index is added here: the test below requires
// that the file already holds one.
void copyDefaultLibrary() {
    std::filesystem::copy_file(std::string(PLIMO_TEST_ASSETS) + "/gushici.db", poemDbPath(),
                               std::filesystem::copy_options::overwrite_existing);
}

struct Inputs {
    std::string author, title, verse;
};

TEST_F(PoemDb, TheIndexFindsWhatLikeFindsInTheLibraryAndAtScale) {
    const Inputs cases[] = {
        {"", "", ""},
        {"", "", "月"},
        {"", "", "明月"},
        {"", "", "明月光"},
        {"", "", "床前明月光"},
        {"", "", "月月月月月月月月月月月月"},  // more pairs than the index is asked for
        {"", "", "月光月"},
        {"", "", "%"},
        {"", "", "_"},
        {"", "%", "月"},
        {"", "", "明%光"},
        {"", "", "明_光"},
        {"", "", "%月"},
        {"", "", "50%"},
        {"", "'", ""},
        {"", "", "'"},
        {"", "", "，"},
        {"", "", "#"},
        {"", "", " "},
        {"", "ROCK", ""},
        {"", "rOc", ""},
        {"", "É", ""},
        {"", "é", ""},
        {"李", "", ""},
        {"李白", "", ""},
        {"李", "静", "月"},
        {"李白", "夜", "明月光"},
        {"白", "春", "%"},
        {"", "", "\"月\" OR \"光\""},  // FTS5's syntax is text like any other
        {"", "", "NEAR(月 光)"},
        {"", "月*", ""},
        {"", "", "v:月"},
        {"", "^月", ""},
        {"-月", "", ""},
        {"", "", "\xff月"},  // not UTF-8: LIKE alone
        {"", "", "𠀀"},
        {"无人", "无题", "无此句"},
    };
    // One or more quoted tokens, each a field letter followed by hex digits and "g". Input spelled
    // this way cannot reach FTS5 as an operator, whatever characters it holds.
    const std::regex quotedTokens(R"re("[ntv][0-9a-g]+"( "[ntv][0-9a-g]+")*)re");
    for (auto library : {copyDefaultLibrary, writeScaleLibrary}) {
        library();
        ASSERT_TRUE(db_.openSqliteDatebase(poem_search::kDatabase));
        // Without this check a library lacking the index would pass unnoticed if find answered by
        // LIKE alone.
        ASSERT_EQ(db_.searchData("select name from sqlite_master where name in ('t_shici_grams', "
                                 "'t_shici_order')")
                      .size(),
                  2u);
        db_.closeDataBase();
        size_t withRows = 0;
        for (const auto& c : cases) {
            SCOPED_TRACE(c.author + " | " + c.title + " | " + c.verse);
            const std::vector<PoemRow> expected =
                poemRowsOf(searchRows(db_, c.author, c.title, c.verse));
            withRows += !expected.empty();
            EXPECT_EQ(rowsOf(poem_search::find(db_, c.author, c.title, c.verse)), expected);
            const auto query = poem_search::indexed(c.author, c.title, c.verse);
            // Inputs the index cannot answer, such as empty ones or bare wildcards, give no query,
            // and the comparison with find above is all there is to check.
            if (!query) continue;
            EXPECT_TRUE(std::regex_match(query->params.front(), quotedTokens))
                << query->params.front();
            ASSERT_TRUE(db_.openSqliteDatebase(poem_search::kDatabase));
            const auto ids = db_.searchIds(query->sql, query->params);
            db_.closeDataBase();
            ASSERT_TRUE(ids);
            std::vector<int64_t> expectedIds;
            for (const auto& r : expected) expectedIds.push_back(r.id);
            // Compares the index query by itself, order included, apart from whatever find does
            // around it.
            EXPECT_EQ(std::vector<int64_t>(ids->begin(), ids->end()), expectedIds);
        }
        // Two empty results agree too easily, so a fair share of cases must find something: with
        // 37 cases, at least 13 in each library.
        EXPECT_GT(withRows, std::size(cases) / 3);
    }
}

TEST(PoemIndexQuery, OneOrTwoCharactersAreAnsweredByTheIndexAloneWildcardsByLike) {
    const auto one = poem_search::indexed("", "", "月");
    ASSERT_TRUE(one);
    // A token is the field letter, then each character's code point in hex closed by "g": 月 is
    // U+6708, which gives v6708g.
    EXPECT_EQ(one->params, std::vector<std::string>{"\"v6708g\""});
    const auto two = poem_search::indexed("Li", "", "");
    ASSERT_TRUE(two);
    // Letters are folded to lower case before encoding, so "Li" becomes 6c and 69.
    EXPECT_EQ(two->params, std::vector<std::string>{"\"n6cg69g\""});
    const auto three = poem_search::indexed("", "", "明月光");
    ASSERT_TRUE(three);
    // Three characters are asked for as two overlapping pairs, and a LIKE pattern follows as
    // second parameter. The pairs alone are not enough: a text with 明月 in one place and 月光 in
    // another has both without containing 明月光.
    EXPECT_EQ(three->params,
              (std::vector<std::string>{"\"v660eg6708g\" \"v6708g5149g\"", "%明月光%"}));
    EXPECT_FALSE(poem_search::indexed("", "", ""));
    EXPECT_FALSE(poem_search::indexed("%", "_", "%_%"));
}

TEST_F(PoemDb, PoemsWithoutAnAuthorNameAreListedWithAnEmptyName) {
    writeLibrary();
    DbRows rows = searchRows(db_, "", "", "");
    std::map<std::string, DbRow> byId;
    for (const auto& r : rows) byId[r.at("id")] = r;
    // The whole row is compared, so a column too many would fail as well as a wrong name.
    EXPECT_EQ(byId["3"], (DbRow{{"id", "3"}, {"d_title", "无名"}, {"d_name", ""}}));  // NULL id
    EXPECT_EQ(byId["4"].at("d_name"), "");  // no author row
    EXPECT_EQ(byId["8"].at("d_name"), "");  // NULL name
    EXPECT_EQ(byId["5"].at("d_name"), "李白");
}

TEST_F(PoemDb, BothFormsCollectRowsAlikeNullAsEmptyAndTheFirstOfTwoEqualNames) {
    writeLibrary();
    ASSERT_TRUE(db_.openSqliteDatebase("gushici.db"));
    EXPECT_EQ(db_.lastOpenResult(), SQLITE_OK);
    // Two columns share the name "id". The first, the poem's, must win: poem 3 has no author, so
    // taking the second would leave its id empty.
    const std::string sql =
        "select s.id, a.id as id, a.d_name from t_shici s left join t_author a on s.fk_author_id "
        "= a.id where s.id in (3, 5) order by s.id";
    const DbRows expected{{{"id", "3"}, {"d_name", ""}}, {{"id", "5"}, {"d_name", "李白"}}};
    EXPECT_EQ(db_.searchData(sql), expected);
    EXPECT_EQ(db_.searchData(sql, {}), expected);
    EXPECT_EQ(db_.searchData("select d_title from t_shici where id = ?", {"7"}),
              (DbRows{{{"d_title", "月下独酌"}}}));
    // A statement that cannot be prepared gives no rows in either form, just like one that matches
    // nothing.
    EXPECT_TRUE(db_.searchData("select * from no_such_table").empty());
    EXPECT_TRUE(db_.searchData("select * from no_such_table", {"x"}).empty());
    db_.closeDataBase();

    const DbRow poem = poem_search::detail(db_, 5);
    EXPECT_EQ(poem.at("id"), "5");  // the poem's id, not its author's
    EXPECT_EQ(poem.at("d_jianjie"), "李白，字太白");
    EXPECT_EQ(poem.at("d_content"), "床前明月光#疑是地上霜");
    EXPECT_TRUE(poem_search::detail(db_, 404).empty());
}

TEST_F(PoemDb, AMissingFileIsNeverCreated) {
    // SQLite creates an absent file by default when opening it, so the checks below look at the
    // folder as well as at the results.
    EXPECT_FALSE(db_.openSqliteDatebase("gushici.db"));
    EXPECT_NE(db_.lastOpenResult(), SQLITE_OK);
    EXPECT_TRUE(searchRows(db_, "", "", "").empty());
    EXPECT_TRUE(poem_search::find(db_, "李白", "", "").empty());
    EXPECT_TRUE(poem_search::detail(db_, 1).empty());
    EXPECT_TRUE(poemFiles(h_.dataDir()).empty());
    EXPECT_FALSE(std::filesystem::exists(poemDbPath()));
}

// Bytes of a valid library, for damaging.
std::string libraryBytes() {
    writeLibrary();
    std::ifstream in(poemDbPath(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The contents come from a function because some are made from a library written to disk, which
// has to wait until the test's harness is running.
struct BadFile {
    const char* what;
    std::function<std::string()> bytes;
};

TEST_F(PoemDb, ABadFileGivesEmptyResultsAndStaysAsItWas) {
    const BadFile cases[] = {
        {"plain text", [] { return std::string(5000, 'x'); }},
        {"empty file", [] { return std::string(); }},
        {"truncated to its first page", [] { return libraryBytes().substr(0, 4096); }},
        {"pages after the first overwritten",
         [] {
             std::string b = libraryBytes();
             // Keeps the first 4096 bytes, so the header still reads as a database and the damage
             // shows up only when later pages are read. The filler varies with the position: 0xA5
             // at 4096, 0xA4 at 4097.
             for (size_t i = 4096; i < b.size(); ++i) b[i] = static_cast<char>(0xA5 ^ (i & 0x3F));
             return b;
         }},
        {"header garbled",
         [] {
             std::string b = libraryBytes();
             // SQLite's header string is 16 bytes long and so is the replacement, so nothing after
             // it moves.
             b.replace(0, 16, "not sqlite at al");
             return b;
         }},
        {"a database without the tables",
         [] {
             sqlite3* raw = nullptr;
             sqlite3_open(poemDbPath().c_str(), &raw);
             sqlite3_exec(raw, "create table other (x); insert into other values (1);", nullptr,
                          nullptr, nullptr);
             sqlite3_close(raw);
             std::ifstream in(poemDbPath(), std::ios::binary);
             return std::string(std::istreambuf_iterator<char>(in), {});
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string bytes = c.bytes();
        std::filesystem::remove(poemDbPath());
        // The temporary stream closes at the end of this statement, so the bytes are on disk
        // before the listing and the searches below.
        std::ofstream(poemDbPath(), std::ios::binary) << bytes;
        const auto before = poemFiles(h_.dataDir());
        EXPECT_TRUE(searchRows(db_, "", "", "").empty());
        EXPECT_TRUE(poem_search::find(db_, "", "月", "").empty());
        EXPECT_TRUE(poem_search::detail(db_, 5).empty());
        EXPECT_EQ(poemFiles(h_.dataDir()), before);
        EXPECT_FALSE(db_.isOpen());
    }
}

// A valid database that asks for a write-ahead log, in a folder whose name a URI must escape.
TEST(PoemDbFolder, AWalDatabaseInAnOddlyNamedFolderIsReadWithoutFilesBesideIt) {
    TempDir base;
    // In a URI "?" and "#" end the path and "%" starts an escape, so an unescaped folder name
    // would lead to a different file.
    const std::string data = base / "a?b#c%d é/";
    std::filesystem::create_directories(data);
    SceneHarness h(HarnessOptions{{480, 800}, PLIMO_TEST_ASSETS, data});
    writeLibrary();
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(poemDbPath().c_str(), &raw), SQLITE_OK);
    // The journal mode is stored in the database file, so it still applies when the manager opens
    // the file later.
    sqlite3_exec(raw, "pragma journal_mode=wal", nullptr, nullptr, nullptr);
    sqlite3_close(raw);
    const auto before = poemFiles(data);
    // Closing the last connection removes the log and its shared-memory file, leaving the database
    // alone in the folder. Reading it must not bring them back.
    ASSERT_EQ(before.size(), 1u);
    ResourcesDbSqliteManager db;
    EXPECT_EQ(poem_search::find(db, "李白", "", "").size(), 2u);
    EXPECT_EQ(poem_search::detail(db, 5).at("d_title"), "静夜思");
    EXPECT_EQ(poemFiles(data), before);
}

TEST(PoemResultsPaging, ReadsAPageOnceAndNothingBeyondTheResults) {
    std::vector<std::pair<size_t, size_t>> reads;
    // Rows come in pages of 32. Rows 33 and 63 share the page starting at 32, row 5 needs the one
    // at 0, and row 66 the one at 64, which asks for just 70 - 64 = 6 rows.
    PoemResults results(70, [&reads](size_t first, size_t count) {
        reads.emplace_back(first, count);
        std::vector<PoemRow> rows;
        for (size_t i = first; i < first + count && i < 65; ++i)  // the last five cannot be read
            rows.push_back(
                {static_cast<int64_t>(i) * 10, std::string("t").append(std::to_string(i)), ""});
        return rows;
    });
    EXPECT_EQ(results.row(33), (PoemRow{330, "t33", ""}));
    EXPECT_EQ(results.row(63).id, 630);
    EXPECT_EQ(results.idNumber(5), 50);
    // Its page returns a single row, number 64, so row 66 is within the size but could not be
    // read, and an empty row stands in for it.
    EXPECT_EQ(results.row(66), PoemRow{});
    // Past the end, so it is answered without a fourth read, as the list of pages below confirms.
    EXPECT_EQ(results.row(70), PoemRow{});
    EXPECT_EQ(results.size(), 70u);
    const std::vector<std::pair<size_t, size_t>> pages{{32, 32}, {0, 32}, {64, 6}};
    EXPECT_EQ(reads, pages);
    EXPECT_EQ(PoemResults().row(0), PoemRow{});
    PoemResults huge(1, [](size_t, size_t) {
        // An id of 2 to the 40th does not fit in 32 bits, and idNumber gives 0 for it.
        return std::vector<PoemRow>{{int64_t{1} << 40, "", ""}};
    });
    EXPECT_EQ(huge.idNumber(0), 0);
}

}  // namespace
}  // namespace plimo::test
