#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace plat {

// The app's files: read-only assets found through search paths, and one writable folder.
class Files {
  public:
    void addSearchPath(const std::string& dir);
    const std::vector<std::string>& searchPaths() const { return search_; }
    // Creates the folder when missing. The path returned by writablePath ends with '/'.
    void setWritablePath(const std::string& dir);
    const std::string& writablePath() const { return writable_; }

    // Full path of an asset ("" when no search path holds it); absolute paths stand as given.
    std::string fullPathForFilename(const std::string& file) const;
    bool isFileExist(const std::string& fullPath) const;
    // Whole-file read of a full path; nullopt when it cannot be read.
    std::optional<std::string> readFile(const std::string& fullPath) const;
    // Asset by name, resolved through the search paths.
    std::optional<std::string> readAsset(const std::string& file) const;
    // Whole-file write: into "<target>.part" beside the target, then renamed over it, so a
    // reader never sees half a file. Returns whether the file now holds `data`.
    bool writeFile(const std::string& fullPath, const std::string& data) const;
    // The same with the bytes of the file `from`, read and written a piece at a time, so that a
    // large file (a full poem library) never sits whole in memory.
    bool copyFile(const std::string& from, const std::string& toFullPath) const;

  private:
    bool replace(const std::string& fullPath, const std::function<bool(int fd)>& write) const;
    std::vector<std::string> search_;
    std::string writable_;
};

}  // namespace plat
