/*
 * Mounts a size-limited tmpfs on a new temporary folder and can fill it or make it read-only. The
 * destructor unmounts it and deletes the folder.
 */
#include "support/small_fs.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

namespace plimo::test {

SmallFileSystem::SmallFileSystem(size_t bytes) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "plimo-fs-XXXXXX").string();
    // mkdtemp() writes the chosen name into `tmpl`. On failure `path_` stays empty, which tells
    // the destructor there is nothing to undo.
    if (!mkdtemp(tmpl.data())) return;
    path_ = tmpl + "/";
    std::string options = "size=" + std::to_string(bytes);
    mounted_ = ::mount("tmpfs", tmpl.c_str(), "tmpfs", 0, options.c_str()) == 0;
}

SmallFileSystem::~SmallFileSystem() {
    if (path_.empty()) return;
    if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

bool SmallFileSystem::makeReadOnly() {
    return mounted_ &&
           ::mount(nullptr, path_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

void SmallFileSystem::fill() {
    int fd = ::open((path_ + "filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return;
    std::vector<char> block(4096, 'x');
    // A full file system makes write() return -1, which ends the loop; a partial write is positive
    // and goes round again.
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    ::close(fd);
}

}  // namespace plimo::test
