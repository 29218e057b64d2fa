/*
 * Works out how many CPUs the process can really use: the count from the scheduler's affinity
 * mask, lowered to the tightest control-group quota. Zero means "no limit found" all through the
 * quota path, so unreadable files and malformed text simply drop out of the minimum.
 */
#include "platform/core/cpus.h"

#include <sched.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace plat {

namespace {

unsigned affinityCpus() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) return static_cast<unsigned>(CPU_COUNT(&set));
    // May return 0 when the count is unknown; usableCpus raises that to 1.
    return std::thread::hardware_concurrency();
}

std::string firstLine(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

// The quota text of one group folder: cgroup v2's cpu.max, or v1's quota and period files.
std::string quotaText(const std::filesystem::path& group) {
    if (std::string v2 = firstLine(group / "cpu.max"); !v2.empty()) return v2;
    std::string quota = firstLine(group / "cpu.cfs_quota_us");
    return quota.empty() ? "" : quota + " " + firstLine(group / "cpu.cfs_period_us");
}

// The tightest quota on the way from the process's control groups up to their roots. Lines of
// /proc/self/cgroup read "0::/path" (v2) or "N:cpu,cpuacct:/path" (v1).
unsigned quotaCpus() {
    namespace fs = std::filesystem;
    std::ifstream in("/proc/self/cgroup");
    std::string line;
    unsigned least = 0;
    while (std::getline(in, line)) {
        auto a = line.find(':'), b = line.find(':', a + 1);
        if (a == std::string::npos || b == std::string::npos) continue;
        std::string controllers = line.substr(a + 1, b - a - 1), path = line.substr(b + 1);
        std::istringstream names(controllers);
        std::string name;
        // A v2 line names no controllers, so an empty list counts as covering the CPU.
        bool cpu = controllers.empty();
        while (std::getline(names, name, ',')) cpu |= name == "cpu";
        if (!cpu) continue;
        const fs::path root = fs::path("/sys/fs/cgroup") / controllers;
        for (fs::path p = root / fs::path(path).relative_path();; p = p.parent_path()) {
            unsigned n = cpusOfQuota(quotaText(p));
            if (n && (!least || n < least)) least = n;
            // With an empty controller list root ends in a slash, which parent_path() drops, so p
            // never equals root on the way up; the length test stops the walk there.
            if (p == root || p == p.parent_path() || p.string().size() <= root.string().size())
                break;
        }
    }
    return least;
}

}  // namespace

unsigned cpusOfQuota(const std::string& cpuMax) {
    std::istringstream in(cpuMax);
    std::string quota;
    double period = 0;
    if (!(in >> quota >> period) || quota == "max" || period <= 0) return 0;
    double q = 0;
    try {
        q = std::stod(quota);
    } catch (...) {
        return 0;
    }
    // A v1 quota of -1 means unlimited and ends here as 0.
    if (!(q > 0)) return 0;
    // Part of a CPU counts as a whole one: 50000/100000 gives 1. The small subtraction keeps
    // rounding noise just above a whole ratio from adding a CPU.
    return static_cast<unsigned>(std::max(1.0, std::ceil(q / period - 1e-9)));
}

unsigned usableCpus() {
    unsigned n = std::max(1u, affinityCpus());
    if (unsigned q = quotaCpus()) n = std::min(n, q);
    return n;
}

}  // namespace plat
