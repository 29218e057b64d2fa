#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "poems/PoemResults.h"

struct sqlite3;

// One result row: column name -> text, NULL as "". When a statement yields two columns of the
// same name, the first one in column order stays.
using DbRow = std::map<std::string, std::string>;
using DbRows = std::vector<DbRow>;

// Row callback of the one-call execution: appends the row to the DbRows behind `rows`.
int searchDataCallback_2(void* rows, int columns, char** values, char** names);

// Read-only access to the poem database in the writable folder. The caller opens it, runs one
// query and closes it again; the database is never kept open between queries. Errors are not
// reported: a statement that fails yields the rows collected before the failure, or none.
class ResourcesDbSqliteManager {
  public:
    ResourcesDbSqliteManager() = default;
    ~ResourcesDbSqliteManager();
    ResourcesDbSqliteManager(const ResourcesDbSqliteManager&) = delete;
    ResourcesDbSqliteManager& operator=(const ResourcesDbSqliteManager&) = delete;

    // Opens writable folder + name for reading only; no file is ever created or changed there.
    bool openSqliteDatebase(const std::string& name);
    void closeDataBase();
    bool isOpen() const { return db_ != nullptr; }
    // SQLite's code of the last open (0 = success).
    int lastOpenResult() const { return openResult_; }

    // Every row of the complete statement `sql`.
    DbRows searchData(const std::string& sql);
    // The same, with each parameter bound as text in order.
    DbRows searchData(const std::string& sql, const std::vector<std::string>& params);
    // The first column of every row as an integer; nullopt when the statement cannot be prepared
    // (a table or module that the database lacks). Collected in pieces, without copying on growth.
    std::optional<std::deque<int64_t>> searchIds(const std::string& sql,
                                                 const std::vector<std::string>& params);
    // For each id: the statement `sql` with the id as its one parameter, the id, title and name of
    // its first row (its first three columns); an id without a row gives a row of only the id.
    std::vector<PoemRow> searchRowsById(const std::string& sql, const std::vector<int64_t>& ids);

  private:
    sqlite3* db_ = nullptr;
    int openResult_ = 0;
};
