#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// One poem of a search: its id, its title and its author's name ("" when it has none).
struct PoemRow {
    int64_t id = 0;
    std::string title, name;

    bool operator==(const PoemRow&) const = default;
};

// The poems a search found, in its order: their number at once, their rows when asked for, read a
// page at a time, so that a search that finds every poem of a large library holds little more
// than the rows on screen.
class PoemResults {
  public:
    static constexpr size_t kPage = 32;
    // The rows at positions [first, first + count), fewer when they cannot be read.
    using ReadRows = std::function<std::vector<PoemRow>(size_t first, size_t count)>;

    PoemResults() = default;  // nothing found
    PoemResults(size_t count, ReadRows read) : count_(count), read_(std::move(read)) {}

    size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    // The row at 0-based `position`; an empty row beyond the results or where it cannot be read.
    PoemRow row(size_t position);
    // The poem's id at `position` as an int (0 when it is none).
    int idNumber(size_t position);

  private:
    size_t count_ = 0;
    ReadRows read_;
    size_t pageStart_ = SIZE_MAX;
    std::vector<PoemRow> page_;
};
