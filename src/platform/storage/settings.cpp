#include "platform/storage/settings.h"

#include <sqlite3.h>

#include <cstdio>

#include "platform/harness/trace.h"
#include "platform/storage/sqlite_file.h"

namespace plat {

namespace {

// One row a key; the kind column keeps bool, int and string apart.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY, kind INTEGER NOT NULL, value)";

enum Kind { kBool = 0, kInt = 1, kString = 2 };

using Stmt = SqliteStatement;

// The typed value in columns `col` (kind) and `col + 1` (value) of the current row.
Settings::Value valueAt(sqlite3_stmt* s, int col) {
    switch (sqlite3_column_int(s, col)) {
        case kBool:
            return Settings::Value(sqlite3_column_int(s, col + 1) != 0);
        case kInt:
            return Settings::Value(static_cast<int32_t>(sqlite3_column_int(s, col + 1)));
        default: {
            auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, col + 1));
            return Settings::Value(std::string(t ? t : "", sqlite3_column_bytes(s, col + 1)));
        }
    }
}

}  // namespace

Settings::Settings(const std::string& path) : path_(path) {
    if (open(path) && !isSettingsDatabase()) {
        moveAside(path);
        open(path);
    }
    if (db_) {
        // WAL with full sync: every committed write is on disk when the call returns, and a
        // killed process leaves the last complete write in place. A file that cannot be written
        // keeps its journal mode.
        sqlite3_exec(db_, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
        sqlite3_exec(db_, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
        sqlite3_exec(db_, kSchema, nullptr, nullptr, nullptr);
    }
    if (!db_)
        warnOnce("cannot open " + path + ": settings are kept for this session only");
    else if (sqlite3_db_readonly(db_, "main") == 1)
        warnOnce(path + " cannot be written: changes are kept for this session only");
}

Settings::~Settings() { sqlite3_close(db_); }

// Read-write when the file and folder allow it, else read-only, else (a WAL file in a folder that
// cannot be written, whose index cannot be made) read-only without locks.
bool Settings::open(const std::string& path) {
    sqlite3_close(db_);
    db_ = nullptr;
    const std::string uris[] = {path, sqliteImmutableUri(path)};
    const int modes[] = {SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                         SQLITE_OPEN_READONLY | SQLITE_OPEN_URI};
    for (int i = 0; i < 2 && !db_; ++i) {
        if (sqlite3_open_v2(uris[i].c_str(), &db_, modes[i], nullptr) == SQLITE_OK) {
            sqlite3_busy_timeout(db_, 2000);
            // A damaged file opens but fails its first read; it is judged by the caller.
            int rc =
                sqlite3_exec(db_, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
            if (rc == SQLITE_OK || rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT) break;
        }
        sqlite3_close(db_);
        db_ = nullptr;
    }
    return db_ != nullptr;
}

// Readable as a database whose settings table, if there is one, has the columns this store uses.
bool Settings::isSettingsDatabase() const {
    Stmt st(db_, "SELECT name FROM pragma_table_info('settings') ORDER BY cid");
    if (!st) return false;
    std::string columns;
    int rc;
    while ((rc = sqlite3_step(st.s)) == SQLITE_ROW)
        columns += reinterpret_cast<const char*>(sqlite3_column_text(st.s, 0)) + std::string(",");
    if (rc != SQLITE_DONE) return false;
    return columns.empty() || columns == "key,kind,value,";
}

// Keeps a damaged file under a name that says so.
void Settings::moveAside(const std::string& path) {
    sqlite3_close(db_);
    db_ = nullptr;
    const std::string aside = moveSqliteFileAside(path);
    if (aside.empty())
        warnOnce(path + " is not a settings database and cannot be moved aside");
    else
        warnOnce(path + " is not a settings database: kept as " + aside + ", a new store is made");
}

void Settings::warnOnce(const std::string& what) {
    if (warned_) return;
    warned_ = true;
    std::fprintf(stderr, "settings: %s\n", what.c_str());
}

std::optional<Settings::Value> Settings::read(const std::string& key) const {
    if (auto it = unsaved_.find(key); it != unsaved_.end()) return it->second;
    if (!db_) return std::nullopt;
    Stmt st(db_, "SELECT kind, value FROM settings WHERE key = ?");
    if (!st) return std::nullopt;
    sqlite3_bind_text(st.s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(st.s) != SQLITE_ROW) return std::nullopt;
    return valueAt(st.s, 0);
}

bool Settings::write(const std::string& key, const Value& v) {
    bool saved = false;
    if (db_) {
        Stmt st(db_,
                "INSERT INTO settings(key, kind, value) VALUES(?, ?, ?) "
                "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value");
        if (st) {
            sqlite3_bind_text(st.s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
            if (auto* b = std::get_if<bool>(&v)) {
                sqlite3_bind_int(st.s, 2, kBool);
                sqlite3_bind_int(st.s, 3, *b ? 1 : 0);
            } else if (auto* i = std::get_if<int32_t>(&v)) {
                sqlite3_bind_int(st.s, 2, kInt);
                sqlite3_bind_int(st.s, 3, *i);
            } else {
                const auto& s = std::get<std::string>(v);
                sqlite3_bind_int(st.s, 2, kString);
                sqlite3_bind_text(st.s, 3, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
            }
            saved = sqlite3_step(st.s) == SQLITE_DONE;
        }
        if (!saved)
            warnOnce("cannot save \"" + key + "\" in " + path_ + ": " + sqlite3_errmsg(db_));
    }
    if (saved)
        unsaved_.erase(key);
    else
        unsaved_[key] = v;
    return saved;
}

// A stored value of another type than asked for reads as absent.
bool Settings::getBool(const std::string& key, bool def) const {
    auto v = read(key);
    return v && std::holds_alternative<bool>(*v) ? std::get<bool>(*v) : def;
}

int32_t Settings::getInt(const std::string& key, int32_t def) const {
    auto v = read(key);
    return v && std::holds_alternative<int32_t>(*v) ? std::get<int32_t>(*v) : def;
}

std::string Settings::getString(const std::string& key, const std::string& def) const {
    auto v = read(key);
    return v && std::holds_alternative<std::string>(*v) ? std::get<std::string>(*v) : def;
}

bool Settings::setBool(const std::string& key, bool v) { return write(key, Value(v)); }
bool Settings::setInt(const std::string& key, int32_t v) { return write(key, Value(v)); }
bool Settings::setString(const std::string& key, const std::string& v) {
    return write(key, Value(v));
}

std::map<std::string, Settings::Value> Settings::all() const {
    std::map<std::string, Value> out = unsaved_;
    if (!db_) return out;
    Stmt st(db_, "SELECT key, kind, value FROM settings ORDER BY key");
    if (!st) return out;
    while (sqlite3_step(st.s) == SQLITE_ROW)
        out.emplace(reinterpret_cast<const char*>(sqlite3_column_text(st.s, 0)), valueAt(st.s, 1));
    return out;
}

std::string Settings::toJson() const {
    std::string o = "{";
    bool first = true;
    for (auto& [k, v] : all()) {
        o += first ? "\"" : ",\"";
        first = false;
        o += jsonEscape(k) + "\":";
        if (auto* b = std::get_if<bool>(&v))
            o += *b ? "true" : "false";
        else if (auto* i = std::get_if<int32_t>(&v))
            o += std::to_string(*i);
        else
            o += jsonQuote(std::get<std::string>(v));
    }
    return o + "}";
}

}  // namespace plat
