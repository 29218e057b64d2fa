#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "poem_fixture.h"
#include "poems/PoemSearch.h"
#include "poems/ResourcesDbSqliteManager.h"

namespace plimo::test {
namespace {

std::vector<std::string> idsOf(const DbRows& rows) {
    std::vector<std::string> ids;
    for (const auto& r : rows) ids.push_back(r.at("id"));
    return ids;
}

// The poem search through the general bound-parameter form, as maps.
DbRows searchRows(ResourcesDbSqliteManager& db, const std::string& author, const std::string& title,
                  const std::string& verse) {
    if (!db.openSqliteDatebase(poem_search::kDatabase)) return {};
    const poem_search::Query q = poem_search::build(author, title, verse);
    DbRows rows = db.searchData(q.sql, q.params);
    db.closeDataBase();
    return rows;
}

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
        PoemResults packed = poem_search::packed(db_, c.author, c.title, c.verse);
        ASSERT_EQ(packed.size(), rows.size());
        for (size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(packed.id(i), rows[i].at("id"));
            EXPECT_EQ(packed.title(i), rows[i].at("d_title"));
            EXPECT_EQ(packed.name(i), rows[i].at("d_name"));
        }
        EXPECT_FALSE(db_.isOpen());
    }
}

TEST_F(PoemDb, PoemsWithoutAnAuthorNameAreListedWithAnEmptyName) {
    writeLibrary();
    DbRows rows = searchRows(db_, "", "", "");
    std::map<std::string, DbRow> byId;
    for (const auto& r : rows) byId[r.at("id")] = r;
    EXPECT_EQ(byId["3"], (DbRow{{"id", "3"}, {"d_title", "无名"}, {"d_name", ""}}));  // NULL id
    EXPECT_EQ(byId["4"].at("d_name"), "");  // no author row
    EXPECT_EQ(byId["8"].at("d_name"), "");  // NULL name
    EXPECT_EQ(byId["5"].at("d_name"), "李白");
}

TEST_F(PoemDb, BothFormsCollectRowsAlikeNullAsEmptyAndTheFirstOfTwoEqualNames) {
    writeLibrary();
    ASSERT_TRUE(db_.openSqliteDatebase("gushici.db"));
    EXPECT_EQ(db_.lastOpenResult(), SQLITE_OK);
    const std::string sql =
        "select s.id, a.id as id, a.d_name from t_shici s left join t_author a on s.fk_author_id "
        "= a.id where s.id in (3, 5) order by s.id";
    const DbRows expected{{{"id", "3"}, {"d_name", ""}}, {{"id", "5"}, {"d_name", "李白"}}};
    EXPECT_EQ(db_.searchData(sql), expected);
    EXPECT_EQ(db_.searchData(sql, {}), expected);
    EXPECT_EQ(db_.searchData("select d_title from t_shici where id = ?", {"7"}),
              (DbRows{{{"d_title", "月下独酌"}}}));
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
    EXPECT_FALSE(db_.openSqliteDatebase("gushici.db"));
    EXPECT_NE(db_.lastOpenResult(), SQLITE_OK);
    EXPECT_TRUE(searchRows(db_, "", "", "").empty());
    EXPECT_TRUE(poem_search::packed(db_, "李白", "", "").empty());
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
             for (size_t i = 4096; i < b.size(); ++i) b[i] = static_cast<char>(0xA5 ^ (i & 0x3F));
             return b;
         }},
        {"header garbled",
         [] {
             std::string b = libraryBytes();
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
        std::ofstream(poemDbPath(), std::ios::binary) << bytes;
        const auto before = poemFiles(h_.dataDir());
        EXPECT_TRUE(searchRows(db_, "", "", "").empty());
        EXPECT_TRUE(poem_search::packed(db_, "", "月", "").empty());
        EXPECT_TRUE(poem_search::detail(db_, 5).empty());
        EXPECT_EQ(poemFiles(h_.dataDir()), before);
        EXPECT_FALSE(db_.isOpen());
    }
}

// A valid database that asks for a write-ahead log, in a folder whose name a URI must escape.
TEST(PoemDbFolder, AWalDatabaseInAnOddlyNamedFolderIsReadWithoutFilesBesideIt) {
    TempDir base;
    const std::string data = base / "a?b#c%d é/";
    std::filesystem::create_directories(data);
    SceneHarness h(HarnessOptions{{480, 800}, PLIMO_TEST_ASSETS, data});
    writeLibrary();
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(poemDbPath().c_str(), &raw), SQLITE_OK);
    sqlite3_exec(raw, "pragma journal_mode=wal", nullptr, nullptr, nullptr);
    sqlite3_close(raw);
    const auto before = poemFiles(data);
    ASSERT_EQ(before.size(), 1u);
    ResourcesDbSqliteManager db;
    EXPECT_EQ(poem_search::packed(db, "李白", "", "").size(), 2u);
    EXPECT_EQ(poem_search::detail(db, 5).at("d_title"), "静夜思");
    EXPECT_EQ(poemFiles(data), before);
}

TEST(PoemResultsPacking, KeepsFieldsApartAndReadsIdsAsDecimal) {
    PoemResults r;
    EXPECT_TRUE(r.append("12", "静夜思", ""));
    EXPECT_TRUE(r.append("x7", "", "李白"));
    EXPECT_TRUE(r.append("-3", "a", "b"));
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r.title(0), "静夜思");
    EXPECT_EQ(r.name(0), "");
    EXPECT_EQ(r.title(1), "");
    EXPECT_EQ(r.name(1), "李白");
    EXPECT_EQ(r.idNumber(0), 12);
    EXPECT_EQ(r.idNumber(1), 0);
    EXPECT_EQ(r.idNumber(2), -3);
    EXPECT_EQ(r.title(3), "");  // beyond the rows
    EXPECT_EQ(r.textBytes(), std::string("12静夜思x7李白-3ab").size());
}

}  // namespace
}  // namespace plimo::test
