#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace service {

using Field = std::pair<std::string, std::string>;

// Decodes an application/x-www-form-urlencoded body: "name=value" pairs joined by "&", "+" for a
// space and %XX for any byte. Stricter than a browser's parser, because it checks what a client
// sent: every pair needs its "=", every "%" two hex digits, and every name and value, once
// decoded, must be well-formed UTF-8. Returns the fields in body order, or nothing when the body
// breaks any of these rules (an empty pair, as in "a=1&&b=2" or a trailing "&", too). The empty
// body has no fields.
std::optional<std::vector<Field>> decodeForm(std::string_view body);

}  // namespace service
