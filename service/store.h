#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "service/form.h"
#include "service/form_paths.h"

struct sqlite3;

namespace service {

// One stored submission: when it arrived (UTC, ISO 8601 with milliseconds), its path and its
// fields in the path's order. A deletion keeps only "packge" and "removed", the number of rows
// it removed: not whose they were.
struct Submission {
    std::string received;
    std::string path;
    std::vector<Field> fields;
};

// The submissions of every form path, each path in its own SQLite database "<storeName>.sqlite"
// in one folder, all opened on one connection so that a deletion is a single transaction.
// Thread-safe; every statement binds its values as parameters.
class Store {
  public:
    // Opens the databases in dir, creating the folder and what is missing.
    static std::unique_ptr<Store> open(const std::string& dir, std::string& error);
    ~Store();

    // Stores a submission to path, values in its field order. The deletion path first removes
    // every row the other paths hold for the same "packge" and "userid". False when it could
    // not be written; nothing is then kept.
    bool record(const FormPath& path, const std::vector<std::string>& values);

    // Every stored submission, oldest first.
    std::vector<Submission> list();

  private:
    explicit Store(sqlite3* db) : db_(db) {}
    bool exec(const std::string& sql);

    sqlite3* db_;
    std::mutex mutex_;
};

}  // namespace service
