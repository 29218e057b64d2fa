#include "platform/storage/files.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

namespace plat {

namespace fs = std::filesystem;

namespace {

bool writeAll(int fd, const char* data, size_t size) {
    for (size_t done = 0; done < size;) {
        ssize_t n = ::write(fd, data + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// The rest of `in`, written to `out` a piece at a time: a file of any size costs one buffer.
bool copyAll(int in, int out) {
    std::vector<char> buffer(1 << 20);
    for (;;) {
        ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        if (!writeAll(out, buffer.data(), static_cast<size_t>(n))) return false;
    }
}

void syncFolderOf(const std::string& path) {
    std::string dir = fs::path(path).parent_path().string();
    int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

void Files::addSearchPath(const std::string& dir) {
    if (dir.empty()) return;
    search_.push_back(dir.back() == '/' ? dir : dir + "/");
}

void Files::setWritablePath(const std::string& dir) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    writable_ = dir.empty() || dir.back() == '/' ? dir : dir + "/";
}

std::string Files::fullPathForFilename(const std::string& file) const {
    if (file.empty()) return "";
    std::error_code ec;
    if (file.front() == '/') return fs::is_regular_file(file, ec) ? file : "";
    for (const auto& dir : search_) {
        std::string p = dir + file;
        if (fs::is_regular_file(p, ec)) return p;
    }
    return "";
}

bool Files::isFileExist(const std::string& fullPath) const {
    std::error_code ec;
    return !fullPath.empty() && fs::is_regular_file(fullPath, ec);
}

std::optional<std::string> Files::readFile(const std::string& fullPath) const {
    if (!isFileExist(fullPath)) return std::nullopt;
    std::ifstream in(fullPath, std::ios::binary | std::ios::ate);
    if (!in) return std::nullopt;
    std::string data(static_cast<size_t>(std::max<std::streamoff>(0, in.tellg())), '\0');
    in.seekg(0);
    in.read(data.data(), static_cast<std::streamsize>(data.size()));
    if (in.gcount() != static_cast<std::streamsize>(data.size())) return std::nullopt;
    return data;
}

std::optional<std::string> Files::readAsset(const std::string& file) const {
    return readFile(fullPathForFilename(file));
}

bool Files::writeFile(const std::string& fullPath, const std::string& data) const {
    return replace(fullPath, [&](int fd) { return writeAll(fd, data.data(), data.size()); });
}

bool Files::copyFile(const std::string& from, const std::string& toFullPath) const {
    int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    bool ok = replace(toFullPath, [in](int out) { return copyAll(in, out); });
    ::close(in);
    return ok;
}

// One fixed temporary name, so a write cut short by a killed process is overwritten by the next
// one instead of being left behind. The data is on disk before it takes the file's name, and the
// folder is synced after the rename so that the name is too.
bool Files::replace(const std::string& fullPath, const std::function<bool(int fd)>& write) const {
    std::string tmp = fullPath + ".part";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    bool ok = fd >= 0 && write(fd) && ::fsync(fd) == 0;
    if (fd >= 0) ok = ::close(fd) == 0 && ok;
    std::error_code ec;
    if (ok) fs::rename(tmp, fullPath, ec);
    if (!ok || ec) {
        std::remove(tmp.c_str());
        return false;
    }
    syncFolderOf(fullPath);
    return true;
}

}  // namespace plat
