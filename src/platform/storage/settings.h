#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>

struct sqlite3;

namespace plat {

// Typed key-value store in an SQLite file. Each write is committed durably before it returns, so
// a process killed at any moment leaves every completed write intact. Reads pass the default that
// an absent key yields.
//
// Whatever the file holds is read, even when it cannot be written (a read-only folder or file, a
// full disk): writes then report false, and the value is still kept for the rest of the session.
// A file that is not a settings database is moved aside to "<name>.damaged" (never deleted) and a
// fresh store is made in its place. Each of these conditions is said once on stderr.
class Settings {
  public:
    using Value = std::variant<bool, int32_t, std::string>;

    explicit Settings(const std::string& path);
    ~Settings();
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    bool getBool(const std::string& key, bool def) const;
    int32_t getInt(const std::string& key, int32_t def) const;
    std::string getString(const std::string& key, const std::string& def) const;
    // True when the value is on disk.
    bool setBool(const std::string& key, bool v);
    bool setInt(const std::string& key, int32_t v);
    bool setString(const std::string& key, const std::string& v);

    std::map<std::string, Value> all() const;
    // Every stored setting as one JSON object of bools, numbers and strings.
    std::string toJson() const;

  private:
    bool open(const std::string& path);
    bool isSettingsDatabase() const;
    void moveAside(const std::string& path);
    std::optional<Value> read(const std::string& key) const;
    bool write(const std::string& key, const Value& v);
    void warnOnce(const std::string& what);

    std::string path_;
    sqlite3* db_ = nullptr;
    bool warned_ = false;
    std::map<std::string, Value> unsaved_;  // values whose write failed, kept for the session
};

}  // namespace plat
