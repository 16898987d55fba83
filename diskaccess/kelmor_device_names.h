// SPDX-License-Identifier: Apache-2.0
// "X:" plus NUL, the name under which the disk services know a drive or a disk.
#ifndef KELMOR_DEVICE_NAMES_H
#define KELMOR_DEVICE_NAMES_H

namespace kelmor {

struct DeviceName {
    char text[3];
};

// The character goes through unchanged: the services decide what it names.
inline DeviceName MakeDeviceName(char letterOrDigit)
{
    return DeviceName{{letterOrDigit, ':', '\0'}};
}

}  // namespace kelmor

#endif
