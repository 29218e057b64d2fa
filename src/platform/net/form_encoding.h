#pragma once

#include <string>
#include <string_view>

namespace plat {

// The application/x-www-form-urlencoded serializer of the WHATWG URL standard, for one name or
// value given as UTF-8 bytes: ASCII letters, digits and *-._ stay, a space becomes "+", every
// other byte becomes %XX with upper-case hex digits.
std::string formUrlEncode(std::string_view utf8);

}  // namespace plat
