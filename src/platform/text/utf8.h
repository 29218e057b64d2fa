#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace plat::utf8 {

// Code points of a text; invalid bytes become U+FFFD, so any input decodes.
std::vector<char32_t> decode(std::string_view s);
std::string encode(char32_t c);
std::string encode(const std::vector<char32_t>& cps);
// Number of code points.
size_t length(std::string_view s);
// The first n characters.
std::string firstChars(std::string_view s, size_t n);
// Well-formed UTF-8 with invalid sequences replaced by U+FFFD.
std::string repair(std::string_view s);
// CJK ideographs, kana, hangul, full-width forms and CJK punctuation: lines may break beside them.
bool isWide(char32_t c);

}  // namespace plat::utf8
