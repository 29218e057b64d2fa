/*
 * Encodes text byte by byte, so a multi-byte UTF-8 character becomes several %XX groups.
 */
#include "platform/net/form_encoding.h"

namespace plat {

namespace {
bool staysAsIs(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '*' ||
           c == '-' || c == '.' || c == '_';
}
}  // namespace

std::string formUrlEncode(std::string_view utf8) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    // Worst case: each byte grows to three characters.
    out.reserve(utf8.size() * 3);
    // Unsigned, so that bytes from 0x80 up index kHex within 0 to 15.
    for (unsigned char c : utf8) {
        if (staysAsIs(c)) {
            out += static_cast<char>(c);
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            // High half first: 0xC3 gives "%C3".
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
    }
    return out;
}

}  // namespace plat
