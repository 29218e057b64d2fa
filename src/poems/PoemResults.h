#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The rows of a poem search (id, title, author name), packed into one text arena with the end
// offset of every field: an empty search over a large corpus costs little more than its text.
class PoemResults {
  public:
    static constexpr int kColumns = 3;

    // False (and nothing added) once the arena would pass 4 GiB.
    bool append(std::string_view id, std::string_view title, std::string_view name);
    // Releases the slack left by growing.
    void shrink();

    size_t size() const { return ends_.size() / kColumns; }
    bool empty() const { return ends_.empty(); }
    std::string_view id(size_t row) const { return field(row, 0); }
    std::string_view title(size_t row) const { return field(row, 1); }
    std::string_view name(size_t row) const { return field(row, 2); }
    // The row's id as a decimal integer (0 when it is not one).
    int idNumber(size_t row) const;

    // Bytes of the fields themselves, and bytes held in memory.
    size_t textBytes() const { return arena_.size(); }
    size_t heldBytes() const { return arena_.capacity() + ends_.capacity() * sizeof(uint32_t); }

  private:
    std::string_view field(size_t row, int column) const;

    std::string arena_;
    std::vector<uint32_t> ends_;
};
