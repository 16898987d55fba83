// SPDX-License-Identifier: Apache-2.0
// The image formats a user may name (qemu's names), each with the MACHINE_FORMAT_ flag
// that says it: one table for the command line and the machine.
#ifndef TARVIN_MACHINE_FORMAT_NAMES_H
#define TARVIN_MACHINE_FORMAT_NAMES_H

#include <cstdint>

#include "machine_formats.h"

struct MachineFormatName {
    const char *name;
    uint32_t flag;
};

inline constexpr MachineFormatName kMachineFormatNames[] = {
    {"raw", MACHINE_FORMAT_RAW}, {"qcow2", MACHINE_FORMAT_QCOW2}, {"vmdk", MACHINE_FORMAT_VMDK},
    {"vdi", MACHINE_FORMAT_VDI}, {"vpc", MACHINE_FORMAT_VPC},     {"vhdx", MACHINE_FORMAT_VHDX},
};

#endif
