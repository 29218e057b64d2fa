#include "poems/PoemResults.h"

#include <charconv>
#include <limits>

bool PoemResults::append(std::string_view id, std::string_view title, std::string_view name) {
    constexpr size_t kLimit = std::numeric_limits<uint32_t>::max();
    if (arena_.size() + id.size() + title.size() + name.size() > kLimit) return false;
    for (std::string_view f : {id, title, name}) {
        arena_.append(f);
        ends_.push_back(static_cast<uint32_t>(arena_.size()));
    }
    return true;
}

void PoemResults::shrink() {
    arena_.shrink_to_fit();
    ends_.shrink_to_fit();
}

std::string_view PoemResults::field(size_t row, int column) const {
    const size_t i = row * kColumns + static_cast<size_t>(column);
    if (i >= ends_.size()) return {};
    const uint32_t begin = i == 0 ? 0 : ends_[i - 1];
    return std::string_view(arena_).substr(begin, ends_[i] - begin);
}

int PoemResults::idNumber(size_t row) const {
    std::string_view text = id(row);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    (void)end;
    return error == std::errc() ? value : 0;
}
