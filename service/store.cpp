/*
 * Writes form submissions to SQLite and reads them back by time of arrival. open() prepares a
 * table for each form path, record() adds one row, after deleting the matching rows when the path
 * erases a user, and list() merges the tables. columns() shapes CREATE, INSERT and SELECT alike,
 * which keeps the three in step. record() and list() hold mutex_ throughout, since a transaction
 * belongs to the shared connection and not to a thread.
 */
#include "service/store.h"

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>

namespace service {

namespace {

constexpr const char* kRemoved = "removed";

// The schema a path's tables live in on the shared connection: the first database is "main".
std::string schemaOf(const FormPath& path) {
    // Compares addresses, not contents: path must be an element of formPaths() itself, as a copy
    // of the first entry would get its store name instead of "main".
    return &path == &formPaths().front() ? "main" : path.storeName();
}

std::string identifier(std::string_view name) {
    std::string quoted(1, '"');
    quoted.append(name).push_back('"');
    return quoted;
}

std::string table(const FormPath& path) { return identifier(schemaOf(path)) + ".submissions"; }

// Columns of a path's table after "received": its fields. A deletion keeps only that it happened:
// the package and how many rows it removed, not whose they were.
std::vector<std::string> columns(const FormPath& path) {
    if (path.erasesUser) return {"packge", kRemoved};
    return {path.fields.begin(), path.fields.end()};
}

// Owns one prepared statement and bars copying, since two owners would finalize it twice. When the
// SQL does not compile, stmt stays null, and stepping it yields neither SQLITE_DONE nor
// SQLITE_ROW.
struct Statement {
    sqlite3_stmt* stmt = nullptr;
    Statement(sqlite3* db, const std::string& sql) {
        sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr);
    }
    ~Statement() { sqlite3_finalize(stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    // Indexes start at 1 here but at 0 in column(). SQLITE_TRANSIENT makes SQLite copy the text,
    // because callers pass temporaries that are gone before the step.
    void bind(int index, const std::string& text) {
        sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()),
                          SQLITE_TRANSIENT);
    }
    std::string column(int index) {
        auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, index));
        return text ? std::string(text, sqlite3_column_bytes(stmt, index)) : std::string();
    }
};

std::string valueOf(const FormPath& path, const std::vector<std::string>& values,
                    std::string_view field) {
    // The field must be among the path's fields, and values must be as long as that list;
    // otherwise the index runs past the end.
    auto it = std::find(path.fields.begin(), path.fields.end(), field);
    return values[it - path.fields.begin()];
}

}  // namespace

std::unique_ptr<Store> Store::open(const std::string& dir, std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    auto file = [&](const FormPath& p) { return dir + "/" + p.storeName() + ".sqlite"; };
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file(formPaths().front()).c_str(), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        error = "cannot open the databases in " + dir + ": " + sqlite3_errmsg(db);
        sqlite3_close(db);
        return nullptr;
    }
    // From here the Store owns db, so the early returns below close it; their messages are copied
    // out first.
    std::unique_ptr<Store> store(new Store(db));
    sqlite3_busy_timeout(db, 5000);
    for (const FormPath& path : formPaths()) {
        if (&path != &formPaths().front()) {
            Statement attach(db, "ATTACH DATABASE ?1 AS " + identifier(schemaOf(path)));
            attach.bind(1, file(path));
            if (sqlite3_step(attach.stmt) != SQLITE_DONE) {
                error = "cannot open " + file(path) + ": " + sqlite3_errmsg(db);
                return nullptr;
            }
        }
        std::string create = "CREATE TABLE IF NOT EXISTS " + table(path) +
                             " (id INTEGER PRIMARY KEY, received TEXT NOT NULL DEFAULT "
                             "(strftime('%Y-%m-%dT%H:%M:%fZ', 'now'))";
        for (const std::string& column : columns(path))
            create += ", " + identifier(column) + (column == kRemoved ? " INTEGER" : " TEXT") +
                      " NOT NULL";
        if (!store->exec(create + ")")) {
            error = "cannot set up " + file(path) + ": " + sqlite3_errmsg(db);
            return nullptr;
        }
    }
    return store;
}

Store::~Store() { sqlite3_close(db_); }

bool Store::exec(const std::string& sql) {
    return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool Store::record(const FormPath& path, const std::vector<std::string>& values) {
    std::lock_guard lock(mutex_);
    // Takes the write lock before any row is deleted, waiting up to the 5000 ms busy timeout. On
    // failure no transaction is open, so there is nothing to roll back.
    if (!exec("BEGIN IMMEDIATE")) return false;
    long long removed = 0;
    bool ok = true;
    if (path.erasesUser) {
        for (const FormPath& other : formPaths()) {
            if (other.erasesUser) continue;
            Statement erase(db_,
                            "DELETE FROM " + table(other) + " WHERE packge = ?1 AND userid = ?2");
            erase.bind(1, valueOf(path, values, "packge"));
            erase.bind(2, valueOf(path, values, "userid"));
            // After one failure the remaining deletes are not stepped, and the count no longer
            // matters because everything is rolled back. Otherwise 2 rows in one path and 3 in
            // another give removed = 5.
            ok = ok && sqlite3_step(erase.stmt) == SQLITE_DONE;
            removed += sqlite3_changes(db_);
        }
    }
    std::string names, params;
    std::vector<std::string> cols = columns(path);
    for (size_t i = 0; i < cols.size(); ++i) {
        names += (i ? ", " : "") + identifier(cols[i]);
        params += (i ? ", ?" : "?") + std::to_string(i + 1);
    }
    Statement insert(db_,
                     "INSERT INTO " + table(path) + " (" + names + ") VALUES (" + params + ")");
    for (size_t i = 0; i < cols.size(); ++i) {
        insert.bind(static_cast<int>(i + 1),
                    cols[i] == kRemoved ? std::to_string(removed) : valueOf(path, values, cols[i]));
    }
    ok = ok && sqlite3_step(insert.stmt) == SQLITE_DONE;
    if (ok && exec("COMMIT")) return true;
    // Also reached when COMMIT fails: the connection must leave the transaction, or the next BEGIN
    // would be refused.
    exec("ROLLBACK");
    return false;
}

std::vector<Submission> Store::list() {
    std::lock_guard lock(mutex_);
    std::vector<Submission> out;
    for (const FormPath& path : formPaths()) {
        std::vector<std::string> cols = columns(path);
        std::string sql = "SELECT received";
        for (const std::string& column : cols) sql += ", " + identifier(column);
        Statement select(db_, sql + " FROM " + table(path) + " ORDER BY id");
        while (sqlite3_step(select.stmt) == SQLITE_ROW) {
            Submission s{select.column(0), std::string(path.path), {}};
            for (size_t i = 0; i < cols.size(); ++i)
                s.fields.emplace_back(cols[i], select.column(static_cast<int>(i + 1)));
            out.push_back(std::move(s));
        }
    }
    // Rows arrive grouped by path, in id order. The default stamps have a fixed width, so
    // comparing text compares times: "05.120Z" sorts before "05.340Z". Being stable, the sort
    // keeps path and id order for equal stamps.
    std::stable_sort(out.begin(), out.end(), [](const Submission& a, const Submission& b) {
        return a.received < b.received;
    });
    return out;
}

}  // namespace service
