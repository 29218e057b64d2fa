#pragma once

#include <initializer_list>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace plat {

// The SQLite URI of a file opened immutable: SQLite then reads it without locks, journal or WAL
// side files, so reading never creates or changes a file beside it. Every byte of the path that
// could be read as URI syntax is escaped.
std::string sqliteImmutableUri(const std::string& path);

// Whether `path` is a regular file that SQLite reads as a sound database (header and quick check)
// holding every table of `tables`. Reads only; never changes the file.
bool isSoundSqliteFile(const std::string& path, std::initializer_list<const char*> tables);

// A prepared statement, finalised with the object; empty (false) when `db` is null or the
// statement cannot be prepared.
struct SqliteStatement {
    sqlite3_stmt* s = nullptr;
    SqliteStatement(sqlite3* db, const char* sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;
    explicit operator bool() const { return s != nullptr; }
};

// Keeps a damaged database and its journal side files under a name that says so,
// "<path>.damaged" (numbered when one is kept already), never deleting anything. Returns the new
// name, or "" when the file cannot be moved.
std::string moveSqliteFileAside(const std::string& path);

}  // namespace plat
