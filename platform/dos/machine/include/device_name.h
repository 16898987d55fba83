// SPDX-License-Identifier: Apache-2.0
// Device names: "X:" (either case) for a drive, "n:" ('0' + n) for disk n, so the disks
// after "9:" are ":" to "@:", up to the first drive letter.
#ifndef TARVIN_DEVICE_NAME_H
#define TARVIN_DEVICE_NAME_H

#include "machine.h"

namespace dos {

static_assert('0' + MACHINE_MAX_DISKS < 'A', "disk characters end before the drive letters begin");

struct DeviceName {
    bool isDisk = false;
    char name = 0;  // upper-case letter, or the disk character
};

// False for anything else, including longer strings; names never reach the file system.
inline bool ParseDeviceName(const char *text, DeviceName *out)
{
    if (!text || !text[0] || text[1] != ':' || text[2] != '\0')
        return false;
    const char c = text[0];
    if (c >= 'a' && c <= 'z') {
        *out = {false, char(c - 'a' + 'A')};
        return true;
    }
    if (c >= 'A' && c <= 'Z') {
        *out = {false, c};
        return true;
    }
    if (c >= '0' + 1 && c <= char('0' + MACHINE_MAX_DISKS)) {
        *out = {true, c};
        return true;
    }
    return false;
}

}  // namespace dos

#endif
