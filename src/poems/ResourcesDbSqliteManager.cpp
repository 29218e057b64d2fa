#include "poems/ResourcesDbSqliteManager.h"

#include <sqlite3.h>

#include <functional>

#include "platform/engine.h"
#include "platform/storage/files.h"
#include "platform/storage/sqlite_file.h"

namespace {

std::string_view columnText(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    if (!text) return {};
    return {text, static_cast<size_t>(sqlite3_column_bytes(statement, column))};
}

// Prepares `sql`, binds `params` as text and calls onRow for every row it yields.
void eachRow(sqlite3* db, const std::string& sql, const std::vector<std::string>& params,
             const std::function<bool(sqlite3_stmt*)>& onRow) {
    if (!db) return;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &statement, nullptr) !=
            SQLITE_OK ||
        !statement) {
        sqlite3_finalize(statement);
        return;
    }
    for (size_t i = 0; i < params.size(); ++i)
        sqlite3_bind_text64(statement, static_cast<int>(i + 1), params[i].data(), params[i].size(),
                            SQLITE_TRANSIENT, SQLITE_UTF8);
    while (sqlite3_step(statement) == SQLITE_ROW && onRow(statement)) {
    }
    sqlite3_finalize(statement);
}

}  // namespace

int searchDataCallback_2(void* rows, int columns, char** values, char** names) {
    DbRow row;
    for (int i = 0; i < columns; ++i)
        row.emplace(names[i] ? names[i] : "", values[i] ? values[i] : "");
    static_cast<DbRows*>(rows)->push_back(std::move(row));
    return 0;
}

ResourcesDbSqliteManager::~ResourcesDbSqliteManager() { closeDataBase(); }

bool ResourcesDbSqliteManager::openSqliteDatebase(const std::string& name) {
    closeDataBase();
    const std::string uri = plat::sqliteImmutableUri(plat::files().writablePath() + name);
    openResult_ =
        sqlite3_open_v2(uri.c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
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
        return true;
    });
    return rows;
}

PoemResults ResourcesDbSqliteManager::searchPacked(const std::string& sql,
                                                   const std::vector<std::string>& params) {
    PoemResults results;
    eachRow(db_, sql, params, [&results](sqlite3_stmt* statement) {
        return results.append(columnText(statement, 0), columnText(statement, 1),
                              columnText(statement, 2));
    });
    results.shrink();
    return results;
}
