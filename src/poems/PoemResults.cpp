/*
 * Serves rows by position from a single cached page, calling the reader only when a position falls
 * on another page.
 */
#include "poems/PoemResults.h"

#include <algorithm>
#include <limits>

PoemRow PoemResults::row(size_t position) {
    if (position >= count_ || !read_) return {};
    // Position 70 of 80 gives start 64, a read of 16 rows and slot 6.
    const size_t start = position / kPage * kPage;
    if (start != pageStart_) {
        page_ = read_(start, std::min(kPage, count_ - start));
        pageStart_ = start;
    }
    const size_t at = position - start;
    return at < page_.size() ? page_[at] : PoemRow{};
}

int PoemResults::idNumber(size_t position) {
    const int64_t id = row(position).id;
    const bool fits =
        id >= std::numeric_limits<int>::min() && id <= std::numeric_limits<int>::max();
    return fits ? static_cast<int>(id) : 0;
}
