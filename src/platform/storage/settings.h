#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>

struct sqlite3;

namespace plat {

// Typed key-value store in an SQLite file. Each write is committed durably before it returns, so
// a process killed at any moment leaves every completed write intact. Reads pass the default that
// an absent key yields. If the file cannot be opened the store works in memory for the session.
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
    void setBool(const std::string& key, bool v);
    void setInt(const std::string& key, int32_t v);
    void setString(const std::string& key, const std::string& v);

    std::map<std::string, Value> all() const;
    // Every stored setting as one JSON object of bools, numbers and strings.
    std::string toJson() const;

  private:
    std::optional<Value> read(const std::string& key) const;
    void write(const std::string& key, const Value& v);
    sqlite3* db_ = nullptr;
    std::map<std::string, Value> memory_;  // used only when the file could not be opened
};

}  // namespace plat
