#include "platform/storage/files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace plat {

namespace fs = std::filesystem;

namespace {

bool writeAll(int fd, const std::string& data) {
    for (size_t done = 0; done < data.size();) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

bool writeAndSync(const std::string& path, const std::string& data) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = writeAll(fd, data) && ::fsync(fd) == 0;
    return ::close(fd) == 0 && ok;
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
    std::ifstream in(fullPath, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return std::move(ss).str();
}

std::optional<std::string> Files::readAsset(const std::string& file) const {
    return readFile(fullPathForFilename(file));
}

bool Files::writeFile(const std::string& fullPath, const std::string& data) const {
    // One fixed temporary name, so a write cut short by a killed process is overwritten by the
    // next one instead of being left behind. The data is on disk before it takes the file's
    // name, and the folder is synced after the rename so that the name is too.
    std::string tmp = fullPath + ".part";
    bool ok = writeAndSync(tmp, data);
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
