/*
 * Parses a property list into a hash map that lookups then read by reference. Both loaders empty
 * the map first and fill it only after the whole dictionary has been read, so a failed load leaves
 * no old entries.
 */
#include "platform/storage/text_table.h"

#include <pugixml.hpp>

namespace plat {

namespace {
// Lives as long as the program, so get can return a reference even for a missing key.
const std::string kEmpty;

// Reads <plist><dict><key>k</key><string>v</string>...</dict></plist>; values that are not
// strings (numbers, nested dictionaries) are taken by their text, or skipped when they have none.
bool readDict(const pugi::xml_document& doc, std::unordered_map<std::string, std::string>& out) {
    pugi::xml_node dict = doc.child("plist").child("dict");
    // A bare dictionary at the root, without the plist element, is accepted too.
    if (!dict) dict = doc.child("dict");
    if (!dict) return false;
    for (pugi::xml_node k = dict.child("key"); k; k = k.next_sibling("key")) {
        pugi::xml_node v = k.next_sibling();
        // Two keys in a row mean the first has no value; it is dropped and the loop goes on with
        // the second.
        if (!v || std::string_view(v.name()) == "key") continue;
        // The first of duplicate keys wins.
        out.try_emplace(k.child_value(), v.child_value());
    }
    return true;
}
}  // namespace

bool TextTable::loadFile(const std::string& path) {
    map_.clear();
    pugi::xml_document doc;
    if (!doc.load_file(path.c_str())) return false;
    std::unordered_map<std::string, std::string> m;
    if (!readDict(doc, m)) return false;
    map_ = std::move(m);
    return true;
}

bool TextTable::loadXml(const std::string& xml) {
    map_.clear();
    pugi::xml_document doc;
    if (!doc.load_buffer(xml.data(), xml.size())) return false;
    std::unordered_map<std::string, std::string> m;
    if (!readDict(doc, m)) return false;
    map_ = std::move(m);
    return true;
}

const std::string& TextTable::get(const std::string& key) const {
    auto it = map_.find(key);
    return it == map_.end() ? kEmpty : it->second;
}

}  // namespace plat
