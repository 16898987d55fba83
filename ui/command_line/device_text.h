// SPDX-License-Identifier: Apache-2.0
// A device as the user names it on the command line and reads it in the output: "C:" for a
// drive, "1:" to "16:" for a disk. The machine's own name is one character ('0' + n for
// disk n), so disks 10 to 16 would otherwise show as ":" to "@".
#ifndef TARVIN_DEVICE_TEXT_H
#define TARVIN_DEVICE_TEXT_H

#include <string>

// The machine's name ("C:", "1:", ":" for disk 10) of "C:" (either case) or "1:" to "16:";
// false for anything else.
bool MachineDeviceName(const char *text, std::string *machineName);
// "C:" or "10:" for the machine's name character of a drive or disk.
std::string DeviceText(char machineName);

#endif
