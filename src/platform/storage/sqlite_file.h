#pragma once

#include <initializer_list>
#include <string>

namespace plat {

// The SQLite URI of a file opened immutable: SQLite then reads it without locks, journal or WAL
// side files, so reading never creates or changes a file beside it. Every byte of the path that
// could be read as URI syntax is escaped.
std::string sqliteImmutableUri(const std::string& path);

// Whether `path` is a regular file that SQLite reads as a sound database (header and quick check)
// holding every table of `tables`. Reads only; never changes the file.
bool isSoundSqliteFile(const std::string& path, std::initializer_list<const char*> tables);

}  // namespace plat
