/*
 * Splits a form body into pairs and decodes each half on its own. Cutting comes before decoding,
 * so an escaped "&" or "=" stays part of the text.
 */
#include "service/form.h"

#include "platform/text/utf8.h"

namespace service {

namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::optional<std::string> decodeComponent(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '+') {
            out += ' ';
        } else if (s[i] == '%') {
            // The bound is tested first, so a "%4" at the end never reads past it. "%2B" gives 2 *
            // 16 + 11 = 43, a plus sign.
            int hi = i + 2 < s.size() ? hexDigit(s[i + 1]) : -1;
            int lo = hi >= 0 ? hexDigit(s[i + 2]) : -1;
            if (lo < 0) return std::nullopt;
            out += static_cast<char>(hi * 16 + lo);
            i += 2;
        } else {
            out += s[i];
        }
    }
    // Checked on the whole result, since one character may span several escapes.
    if (plat::utf8::repair(out) != out) return std::nullopt;
    return out;
}

}  // namespace

std::optional<std::vector<Field>> decodeForm(std::string_view body) {
    std::vector<Field> fields;
    if (body.empty()) return fields;
    for (;;) {
        size_t amp = body.find('&');
        std::string_view pair = body.substr(0, amp);
        size_t eq = pair.find('=');
        // Only the first "=" divides: "a=b=c" is the field a with the value "b=c".
        if (eq == std::string_view::npos) return std::nullopt;
        auto name = decodeComponent(pair.substr(0, eq));
        auto value = decodeComponent(pair.substr(eq + 1));
        if (!name || !value) return std::nullopt;
        fields.emplace_back(std::move(*name), std::move(*value));
        if (amp == std::string_view::npos) return fields;
        body.remove_prefix(amp + 1);
    }
}

}  // namespace service
