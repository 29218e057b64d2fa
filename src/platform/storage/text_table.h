#pragma once

#include <string>
#include <unordered_map>

namespace plat {

// Key → string table from a property-list dictionary file. A missing key gives the empty text; a
// missing or malformed file gives an empty table.
class TextTable {
  public:
    bool loadFile(const std::string& path);
    bool loadXml(const std::string& xml);
    const std::string& get(const std::string& key) const;
    bool has(const std::string& key) const { return map_.count(key) > 0; }
    size_t size() const { return map_.size(); }

  private:
    std::unordered_map<std::string, std::string> map_;
};

}  // namespace plat
