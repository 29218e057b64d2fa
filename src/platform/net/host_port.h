#pragma once

#include <string_view>

namespace plat {

// True for "HOST" or "HOST:PORT" as it may follow "https://" in an address: HOST a DNS name or
// dotted IPv4 address (labels of letters, digits and inner hyphens) or a bracketed IPv6 address,
// PORT a number from 1 to 65535.
bool isHostPort(std::string_view s);

}  // namespace plat
