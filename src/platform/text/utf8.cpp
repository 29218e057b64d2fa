/*
 * Converts between UTF-8 bytes and code points. Decoding, counting and cutting all step through
 * the same strict decoder, so they agree on what one character is, even in broken input.
 */
#include "platform/text/utf8.h"

namespace plat::utf8 {

namespace {
constexpr char32_t kReplacement = 0xFFFD;

bool cont(unsigned char c) { return (c & 0xC0) == 0x80; }

// Decodes one character at s[i], advancing i; invalid input yields U+FFFD and one byte.
char32_t next(std::string_view s, size_t& i) {
    unsigned char c = s[i];
    // The lead byte's high bits give the length: 0xE4 >> 4 is 14, so three bytes. Stray
    // continuation bytes and 0xF8 upwards give 0.
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + len > s.size()) {
        ++i;
        return kReplacement;
    }
    // The mask strips the length bits, 0x0F for three bytes. E4 B8 AD then builds 0x4, 0x138,
    // 0x4E2D.
    char32_t cp = len == 1 ? c : c & (0x7F >> len);
    for (int k = 1; k < len; ++k) {
        unsigned char b = s[i + k];
        if (!cont(b)) {
            // Only the lead byte is skipped, so the bytes after it get their own chance: E4 41 42
            // gives U+FFFD, "A", "B".
            ++i;
            return kReplacement;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    // Smallest value each length may carry, indexed by length; C0 80 decodes to 0, below 0x80, and
    // is refused as overlong. Surrogates are refused as well.
    static const char32_t minimum[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < minimum[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return kReplacement;
    }
    i += len;
    return cp;
}
}  // namespace

std::vector<char32_t> decode(std::string_view s) {
    std::vector<char32_t> out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) out.push_back(next(s, i));
    return out;
}

// Does no range check: the caller must pass a valid code point, as decode always yields.
std::string encode(char32_t c) {
    std::string o;
    if (c < 0x80) {
        o += static_cast<char>(c);
    } else if (c < 0x800) {
        o += static_cast<char>(0xC0 | (c >> 6));
        o += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        o += static_cast<char>(0xE0 | (c >> 12));
        o += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        o += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        o += static_cast<char>(0xF0 | (c >> 18));
        o += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        o += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        o += static_cast<char>(0x80 | (c & 0x3F));
    }
    return o;
}

std::string encode(const std::vector<char32_t>& cps) {
    std::string o;
    for (char32_t c : cps) o += encode(c);
    return o;
}

size_t length(std::string_view s) {
    size_t n = 0;
    for (size_t i = 0; i < s.size();) next(s, i), ++n;
    return n;
}

std::string firstChars(std::string_view s, size_t n) {
    size_t i = 0;
    for (size_t k = 0; k < n && i < s.size(); ++k) next(s, i);
    // `i` stands on a character boundary here, so the cut splits no valid sequence; an invalid
    // byte counted as one character.
    return repair(s.substr(0, i));
}

std::string repair(std::string_view s) { return encode(decode(s)); }

bool isWide(char32_t c) {
    return (c >= 0x1100 && c <= 0x11FF) || (c >= 0x2E80 && c <= 0x9FFF) ||
           (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) ||
           (c >= 0x20000 && c <= 0x3FFFF);
}

}  // namespace plat::utf8
