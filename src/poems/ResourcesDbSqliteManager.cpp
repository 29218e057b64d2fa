/*
 * Runs read-only SQLite queries on a file in the writable folder and returns the rows as maps, ids
 * or poem rows. openSqliteDatebase fills db_, the query methods work on that handle, and
 * closeDataBase or the destructor releases it. The parameterized searches share eachRow, which
 * prepares, binds and steps; searchRowsById reruns one prepared statement per id, and the plain
 * searchData goes through sqlite3_exec. With no database open they give empty results, or nullopt
 * from searchIds.
 */
#include "poems/ResourcesDbSqliteManager.h"

#include <sqlite3.h>

#include <functional>
#include <memory>

#include "app/LoadingSence.h"
#include "platform/engine.h"
#include "platform/storage/files.h"
#include "platform/storage/sqlite_file.h"

namespace {

// The view points into SQLite's own buffer and dies at the next step, reset or finalize, so
// callers copy it while still on the row. The text is fetched before its byte count because that
// call may convert the value; NULL gives an empty view.
std::string_view columnText(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    if (!text) return {};
    return {text, static_cast<size_t>(sqlite3_column_bytes(statement, column))};
}

// A prepared statement, finalized when it goes.
using Statement = std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)>;

Statement prepare(sqlite3* db, const std::string& sql) {
    sqlite3_stmt* statement = nullptr;
    // Without a database the statement simply stays null, which callers read as failure.
    if (db && sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &statement,
                                 nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement);
        statement = nullptr;
    }
    return {statement, sqlite3_finalize};
}

// Prepares `sql`, binds `params` as text and calls onRow for every row it yields; false when the
// statement cannot be prepared.
bool eachRow(sqlite3* db, const std::string& sql, const std::vector<std::string>& params,
             const std::function<void(sqlite3_stmt*)>& onRow) {
    Statement statement = prepare(db, sql);
    if (!statement) return false;
    // SQLite numbers parameters from 1, hence i + 1.
    for (size_t i = 0; i < params.size(); ++i)
        sqlite3_bind_text64(statement.get(), static_cast<int>(i + 1), params[i].data(),
                            params[i].size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    while (sqlite3_step(statement.get()) == SQLITE_ROW) onRow(statement.get());
    return true;
}

}  // namespace

int searchDataCallback_2(void* rows, int columns, char** values, char** names) {
    DbRow row;
    for (int i = 0; i < columns; ++i)
        row.emplace(names[i] ? names[i] : "", values[i] ? values[i] : "");
    static_cast<DbRows*>(rows)->push_back(std::move(row));
    // Zero tells sqlite3_exec to go on; another value would abort the query after this row.
    return 0;
}

ResourcesDbSqliteManager::~ResourcesDbSqliteManager() { closeDataBase(); }

bool ResourcesDbSqliteManager::openSqliteDatebase(const std::string& name) {
    closeDataBase();
    LoadingSence::waitForDatabase();
    const std::string uri = plat::sqliteImmutableUri(plat::files().writablePath() + name);
    openResult_ =
        sqlite3_open_v2(uri.c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    // SQLite can hand back a handle even when opening fails, and it must still be closed;
    // openResult_ keeps the error code.
    if (openResult_ != SQLITE_OK) closeDataBase();
    return db_ != nullptr;
}

void ResourcesDbSqliteManager::closeDataBase() {
    sqlite3_close(db_);
    db_ = nullptr;
}

DbRows ResourcesDbSqliteManager::searchData(const std::string& sql) {
    DbRows rows;
    if (db_) sqlite3_exec(db_, sql.c_str(), searchDataCallback_2, &rows, nullptr);
    return rows;
}

DbRows ResourcesDbSqliteManager::searchData(const std::string& sql,
                                            const std::vector<std::string>& params) {
    DbRows rows;
    eachRow(db_, sql, params, [&rows](sqlite3_stmt* statement) {
        DbRow row;
        for (int i = 0, n = sqlite3_column_count(statement); i < n; ++i) {
            const char* name = sqlite3_column_name(statement, i);
            row.emplace(name ? name : "", columnText(statement, i));
        }
        rows.push_back(std::move(row));
    });
    return rows;
}

std::optional<std::deque<int64_t>> ResourcesDbSqliteManager::searchIds(
    const std::string& sql, const std::vector<std::string>& params) {
    std::deque<int64_t> ids;
    if (!eachRow(db_, sql, params, [&ids](sqlite3_stmt* statement) {
            ids.push_back(sqlite3_column_int64(statement, 0));
        }))
        return std::nullopt;
    return ids;
}

std::vector<PoemRow> ResourcesDbSqliteManager::searchRowsById(const std::string& sql,
                                                              const std::vector<int64_t>& ids) {
    std::vector<PoemRow> rows;
    Statement statement = prepare(db_, sql);
    if (!statement) return rows;
    rows.reserve(ids.size());
    for (int64_t id : ids) {
        // The row is added before the query runs, so the result has one entry per id, in the order
        // of `ids`, found or not.
        PoemRow& row = rows.emplace_back(PoemRow{id, {}, {}});
        sqlite3_bind_int64(statement.get(), 1, id);
        if (sqlite3_step(statement.get()) == SQLITE_ROW) {
            row.id = sqlite3_column_int64(statement.get(), 0);
            row.title = columnText(statement.get(), 1);
            row.name = columnText(statement.get(), 2);
        }
        // A statement has to be reset before it can take the next id; without this the next bind
        // would be refused.
        sqlite3_reset(statement.get());
    }
    return rows;
}
