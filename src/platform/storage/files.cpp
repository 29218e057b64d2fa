#include "platform/storage/files.h"

#include <unistd.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace plat {

namespace fs = std::filesystem;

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
    // next one instead of being left behind.
    std::string tmp = fullPath + ".part";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(data.data(), static_cast<std::streamsize>(data.size()));
        out.flush();
        if (!out) {
            out.close();
            std::remove(tmp.c_str());
            return false;
        }
    }
    // Durable before it becomes visible under its name.
    if (FILE* f = std::fopen(tmp.c_str(), "rb")) {
        ::fsync(fileno(f));
        std::fclose(f);
    }
    std::error_code ec;
    fs::rename(tmp, fullPath, ec);
    if (ec) {
        std::remove(tmp.c_str());
        return false;
    }
    return true;
}

}  // namespace plat
