#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/GameUtil.h"
#include "platform/engine.h"
#include "platform/storage/files.h"
#include "platform/storage/settings.h"
#include "support/app_fixtures.h"
#include "support/scene_harness.h"

namespace plimo::test {

struct FixtureAuthor {
    int id;
    std::optional<std::string> name;  // nullopt: NULL
    std::string jianjie = "";
};

struct FixturePoem {
    int id;
    std::string title;
    std::optional<int> author;  // nullopt: NULL
    std::string content = "";
    std::string filename = "";
    std::string yiwen = "", zhushi = "", shangxi = "";
};

// A poem database of the app's layout: texts of a poem in t_shici, the author's introduction in
// t_author (whose ids differ from the poems', so that "id" tells them apart).
inline void writePoemDb(const std::string& path, const std::vector<FixtureAuthor>& authors,
                        const std::vector<FixturePoem>& poems) {
    std::filesystem::remove(path);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    auto exec = [&](const char* sql) {
        ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
    };
    exec(
        "create table t_author (id integer primary key, d_name text, d_jianjie text);"
        "create table t_shici (id integer primary key, d_title text, d_content text,"
        " fk_author_id integer, d_filename text, d_yiwen text, d_zhushi text, d_shangxi text);"
        "begin;");
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "insert into t_author values (?, ?, ?)", -1, &st, nullptr);
    for (const auto& a : authors) {
        sqlite3_bind_int(st, 1, a.id);
        if (a.name)
            sqlite3_bind_text(st, 2, a.name->c_str(), -1, SQLITE_TRANSIENT);
        else
            sqlite3_bind_null(st, 2);
        sqlite3_bind_text(st, 3, a.jianjie.c_str(), -1, SQLITE_TRANSIENT);
        ASSERT_EQ(sqlite3_step(st), SQLITE_DONE);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_prepare_v2(db, "insert into t_shici values (?, ?, ?, ?, ?, ?, ?, ?)", -1, &st, nullptr);
    for (const auto& p : poems) {
        sqlite3_bind_int(st, 1, p.id);
        int i = 2;
        for (const std::string* s : {&p.title, &p.content})
            sqlite3_bind_text(st, i++, s->c_str(), -1, SQLITE_TRANSIENT);
        if (p.author)
            sqlite3_bind_int(st, 4, *p.author);
        else
            sqlite3_bind_null(st, 4);
        i = 5;
        for (const std::string* s : {&p.filename, &p.yiwen, &p.zhushi, &p.shangxi})
            sqlite3_bind_text(st, i++, s->c_str(), -1, SQLITE_TRANSIENT);
        ASSERT_EQ(sqlite3_step(st), SQLITE_DONE);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    exec("commit;");
    sqlite3_close(db);
}

inline std::string poemDbPath() { return plat::files().writablePath() + "gushici.db"; }

// A small library: poems out of id order, an author with an apostrophe, a poem whose author is
// NULL and one whose author has no row; texts with "#", "%" and "'".
inline const std::vector<FixtureAuthor> kAuthors{{101, "李白", "李白，字太白"},
                                                 {102, "杜甫", "杜甫，字子美"},
                                                 {103, "O'Neil"},
                                                 {104, std::nullopt}};
inline const std::vector<FixturePoem> kPoems{
    {5, "静夜思", 101, "床前明月光#疑是地上霜", "jys", "译文五", "注释五", "赏析五"},
    {2, "春望", 102, "国破山河在"},
    {9, "Rock'n roll", 103, "100% sure"},
    {7, "月下独酌", 101, "花间一壶酒"},
    {3, "无名", std::nullopt, "明月"},
    {4, "孤篇", 999, "月"},
    {8, "50% off", 104, "x"},
};

inline void writeLibrary() { writePoemDb(poemDbPath(), kAuthors, kPoems); }

// `count` poems with ids 1..count, titles "poem N", all by one author.
inline void writeManyPoems(int count) {
    std::vector<FixturePoem> poems;
    for (int i = 1; i <= count; ++i) poems.push_back({i, "poem " + std::to_string(i), 101});
    writePoemDb(poemDbPath(), kAuthors, poems);
}

// Adds the poem builder's search index to the database at `path`, as the builder adds it to the
// library it writes.
inline void addSearchIndex(const std::string& path = poemDbPath()) {
    const std::string command = std::string("'") + PLIMO_PYTHON + "' '" + PLIMO_SOURCE_DIR +
                                "/tools/assets/build_poems.py' --index '" + path + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

inline void storeSearch(SceneHarness& h, const std::string& author, const std::string& title,
                        const std::string& verse, int position) {
    h.settings().setString("game630_userInput_author", author);
    h.settings().setString("game630_userInput_shiming", title);
    h.settings().setString("game630_userInput_shiju", verse);
    h.settings().setInt("game630_userSelectItemIndex", position);
}

// The poem files of a folder (name -> bytes), to see that nothing was created or changed.
inline std::map<std::string, std::string> poemFiles(const std::string& dir) {
    std::map<std::string, std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        if (name.rfind("gushici", 0) != 0) continue;
        std::ifstream in(e.path(), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        out[name] = bytes.str();
    }
    return out;
}

// The built assets plus a 4-second voice track "gushici/<name>.mp3" for each name.
class PoemAssets : public TestAssets {
  public:
    explicit PoemAssets(const std::vector<std::string>& tracks) : TestAssets(make(tracks)) {}

  private:
    static Make make(const std::vector<std::string>& tracks) {
        Make m{{"gushici"}, {"gushici"}};
        for (const auto& name : tracks) m.tracks["gushici/" + name + ".mp3"] = Track::Tone;
        return m;
    }
};

}  // namespace plimo::test
