/*
 * Helpers around raw SQLite files: one builds a read-only URI, one uses that URI to judge a file
 * without touching it, one renames a bad file out of the way, and a small guard ties a statement's
 * life to a scope. Failures are reported through the return value or an empty statement.
 */
#include "platform/storage/sqlite_file.h"

#include <sqlite3.h>

#include <cctype>
#include <cstring>
#include <filesystem>

namespace plat {

std::string sqliteImmutableUri(const std::string& path) {
    constexpr char kHex[] = "0123456789ABCDEF";
    std::string uri = path.starts_with('/') ? "file://" : "file:";
    for (unsigned char c : path) {
        if (std::isalnum(c) || std::strchr("/-._~", c)) {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 15];
        }
    }
    return uri + "?immutable=1";
}

}  // namespace plat

namespace plat {

bool isSoundSqliteFile(const std::string& path, std::initializer_list<const char*> tables) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return false;
    sqlite3* db = nullptr;
    bool sound = sqlite3_open_v2(sqliteImmutableUri(path).c_str(), &db,
                                 SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK;
    // Gives the first column of the first row, or "" on any failure, so a damaged file simply
    // fails the comparisons below.
    auto firstText = [&](const char* sql, const char* param = nullptr) {
        std::string text;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK &&
            (!param || sqlite3_bind_text(st, 1, param, -1, SQLITE_STATIC) == SQLITE_OK) &&
            sqlite3_step(st) == SQLITE_ROW && sqlite3_column_text(st, 0))
            text = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        sqlite3_finalize(st);
        return text;
    };
    // Opening alone proves little, since SQLite reads the content only when a query runs.
    sound = sound && firstText("PRAGMA quick_check") == "ok";
    for (const char* table : tables)
        sound =
            sound && firstText("SELECT name FROM sqlite_master WHERE type = 'table' AND name = ?",
                               table) == table;
    sqlite3_close(db);
    return sound;
}

SqliteStatement::SqliteStatement(sqlite3* db, const char* sql) {
    if (db) sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
}

SqliteStatement::~SqliteStatement() { sqlite3_finalize(s); }

std::string moveSqliteFileAside(const std::string& path) {
    std::error_code ec;
    std::string aside = path + ".damaged";
    // Rename would replace an existing target, so a free name is sought first: ".damaged", then
    // ".damaged2", ".damaged3".
    for (int n = 2; std::filesystem::exists(aside, ec); ++n)
        aside = path + ".damaged" + std::to_string(n);
    std::filesystem::rename(path, aside, ec);
    if (ec) return "";
    // SQLite finds these by the database's name, so they must follow it; left behind, they could
    // be taken for those of a new database at `path`. Errors are ignored because often none exist.
    for (const char* side : {"-wal", "-shm", "-journal"})
        std::filesystem::rename(path + side, aside + side, ec);
    return aside;
}

}  // namespace plat
