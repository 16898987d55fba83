// SPDX-License-Identifier: Apache-2.0
// The tests' copy of libdoscalls.so lists the disks of the sysfs tree a test makes,
// named by $TARVIN_SYSFS_ROOT, and this machine's own without it.
#include <cstdlib>

#include "system_disks.h"

namespace dos {

std::string SysfsRoot()
{
    const char *root = std::getenv("TARVIN_SYSFS_ROOT");
    return root && *root ? root : "/sys";
}

}  // namespace dos
