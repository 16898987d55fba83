// SPDX-License-Identifier: Apache-2.0
// This machine's own sysfs. A part of its own, so that the tests' copy of the library can
// list a fake tree instead.
#include "system_disks.h"

namespace dos {

std::string SysfsRoot()
{
    return "/sys";
}

}  // namespace dos
