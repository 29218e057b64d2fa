#include "platform/storage/settings.h"

#include <sqlite3.h>

#include "platform/harness/trace.h"

namespace plat {

namespace {

// One row a key; the kind column keeps bool, int and string apart.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY, kind INTEGER NOT NULL, value)";

enum Kind { kBool = 0, kInt = 1, kString = 2 };

struct Stmt {
    sqlite3_stmt* s = nullptr;
    Stmt(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &s, nullptr); }
    ~Stmt() { sqlite3_finalize(s); }
    explicit operator bool() const { return s != nullptr; }
};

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

Settings::Settings(const std::string& path) {
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        sqlite3_close(db_);
        db_ = nullptr;
        return;
    }
    sqlite3_busy_timeout(db_, 2000);
    // WAL with full sync: every committed write is on disk when the call returns, and a killed
    // process leaves the last complete write in place.
    bool ok =
        sqlite3_exec(db_, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr) == SQLITE_OK &&
        sqlite3_exec(db_, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr) == SQLITE_OK &&
        sqlite3_exec(db_, kSchema, nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!ok) {  // not a settings database (or not a database): keep the file, work in memory
        sqlite3_close(db_);
        db_ = nullptr;
    }
}

Settings::~Settings() { sqlite3_close(db_); }

std::optional<Settings::Value> Settings::read(const std::string& key) const {
    if (!db_) {
        auto it = memory_.find(key);
        return it == memory_.end() ? std::nullopt : std::optional<Value>(it->second);
    }
    Stmt st(db_, "SELECT kind, value FROM settings WHERE key = ?");
    if (!st) return std::nullopt;
    sqlite3_bind_text(st.s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(st.s) != SQLITE_ROW) return std::nullopt;
    return valueAt(st.s, 0);
}

void Settings::write(const std::string& key, const Value& v) {
    if (!db_) {
        memory_[key] = v;
        return;
    }
    Stmt st(db_,
            "INSERT INTO settings(key, kind, value) VALUES(?, ?, ?) "
            "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value");
    if (!st) return;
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
    sqlite3_step(st.s);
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

void Settings::setBool(const std::string& key, bool v) { write(key, Value(v)); }
void Settings::setInt(const std::string& key, int32_t v) { write(key, Value(v)); }
void Settings::setString(const std::string& key, const std::string& v) { write(key, Value(v)); }

std::map<std::string, Settings::Value> Settings::all() const {
    if (!db_) return memory_;
    std::map<std::string, Value> out;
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
