// SPDX-License-Identifier: Apache-2.0
/* This machine's own disks, and disks opened on the user's behalf by the system. */
#ifndef TARVIN_MACHINE_SYSTEM_H
#define TARVIN_MACHINE_SYSTEM_H

#include <stdint.h>
#include "doscalls.h"

#ifdef __cplusplus
extern "C" {
#endif

/* A whole disk of this machine, as sysfs lists it: SCSI/SATA, NVMe, MMC, virtio and USB
 * disks, and loop devices that have a backing file; never RAM disks, zram, partitions
 * or empty drives. The device node is "/dev/" + the name. */
typedef struct MachineSystemDisk {
    const char *path;       /* "/dev/sda" */
    const char *model;      /* "" where the system gives none */
    const char *serial;     /* "" where the system gives none */
    uint64_t    sectorCount; /* in 512-byte sectors */
    uint32_t    removable;
} MachineSystemDisk;

/* Reads the list afresh, in a stable order (kind, then number); the strings stay valid
 * until the next call of MachineListSystemDisks. Returns the number of disks. */
DOSCALLS_API uint32_t MachineListSystemDisks(void);
DOSCALLS_API uint32_t MachineQuerySystemDisk(uint32_t index, MachineSystemDisk *disk); /* 0, or 87 for a bad index */

/* Attaches a block device that somebody else opened for us (the system's disk service,
 * after asking the user), taking over `fd`: it is the medium for as long as the disk is
 * attached, and every rule of the disk services holds for it. `path` names it in
 * listings and the journal. Write access follows the descriptor's own mode, or none with
 * MACHINE_READ_ONLY. 0 or an error code; on failure `fd` is closed. */
DOSCALLS_API uint32_t MachineAttachDescriptor(int fd, const char *path, uint32_t flags);

#ifdef __cplusplus
}
#endif

#endif
