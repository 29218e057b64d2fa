#pragma once

#include <string>

namespace plat {

// The CPUs this process may run on: those of its affinity mask, fewer when the CPU quota of its
// control group (cpu.max, or one of its parents') grants less time than that; at least 1.
unsigned usableCpus();
// The CPUs a cgroup "cpu.max" text grants ("max 100000": no limit, 0; "150000 100000": 2).
unsigned cpusOfQuota(const std::string& cpuMax);

}  // namespace plat
