/*
 * Checks a host with an optional port by its form alone; no name is looked up. isHostPort() splits
 * at the last colon, then tests the port and the host separately.
 */
#include "platform/net/host_port.h"

#include <cctype>

namespace plat {

namespace {

bool isAlnum(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

bool isName(std::string_view s) {
    if (s.empty() || s.size() > 253) return false;
    size_t start = 0;
    for (;;) {
        size_t dot = s.find('.', start);
        std::string_view label =
            s.substr(start, dot == std::string_view::npos ? s.npos : dot - start);
        // DNS limits a label to 63 characters and a name to 253. Empty labels fail too, so "a..b"
        // and "a." are refused.
        if (label.empty() || label.size() > 63 || !isAlnum(label.front()) || !isAlnum(label.back()))
            return false;
        for (char c : label)
            if (!isAlnum(c) && c != '-') return false;
        if (dot == std::string_view::npos) return true;
        start = dot + 1;
    }
}

bool isBracketedIpv6(std::string_view s) {
    if (s.size() < 4 || s.front() != '[' || s.back() != ']') return false;
    std::string_view inner = s.substr(1, s.size() - 2);
    if (inner.find(':') == std::string_view::npos) return false;
    for (char c : inner)
        if (!std::isxdigit(static_cast<unsigned char>(c)) && c != ':' && c != '.') return false;
    return true;
}

bool isPort(std::string_view s) {
    // Five digits give at most 99999, so v cannot overflow before the range test.
    if (s.empty() || s.size() > 5) return false;
    long v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    return v >= 1 && v <= 65535;
}

}  // namespace

bool isHostPort(std::string_view s) {
    // In "[::1]:443" no bracket follows the last colon, so 443 is the port; in "[::1]" one does,
    // so the whole text is the host.
    size_t colon = s.rfind(':');
    // A colon inside brackets belongs to the IPv6 address, not to a port.
    if (colon != std::string_view::npos && s.find(']', colon) != std::string_view::npos)
        colon = std::string_view::npos;
    std::string_view host = s.substr(0, colon);
    if (colon != std::string_view::npos && !isPort(s.substr(colon + 1))) return false;
    return isName(host) || isBracketedIpv6(host);
}

}  // namespace plat
