#pragma once

#include <string>

namespace plimo::test {

// A small tmpfs mounted on a fresh folder for the life of the object, so tests can fill a disk or
// turn a folder read-only even when they run as root. `mounted()` is false where the machine does
// not allow mounting; such tests skip.
class SmallFileSystem {
  public:
    explicit SmallFileSystem(size_t bytes);
    ~SmallFileSystem();
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    bool mounted() const { return mounted_; }
    std::string operator/(const std::string& name) const { return path_ + name; }
    bool makeReadOnly();
    // Fills what is left of the file system with one file.
    void fill();

  private:
    std::string path_;
    bool mounted_ = false;
};

}  // namespace plimo::test
