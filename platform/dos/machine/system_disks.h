// SPDX-License-Identifier: Apache-2.0
// The whole disks of this machine, from sysfs.
#ifndef TARVIN_SYSTEM_DISKS_H
#define TARVIN_SYSTEM_DISKS_H

#include <cstdint>
#include <string>
#include <vector>

namespace dos {

struct SystemDisk {
    std::string name;  // as in /sys/block and /dev
    std::string model, serial;
    uint64_t sectors = 0;
    bool removable = false;
};

// The disks under `sysfsRoot` + "/block" worth editing, in a stable order.
std::vector<SystemDisk> ListSystemDisks(const std::string &sysfsRoot);

// Where this machine's sysfs is: "/sys" in libdoscalls.so (sysfs_root.cpp); the tests'
// copy of the library links its own, which names a fake tree.
std::string SysfsRoot();

}  // namespace dos

#endif
