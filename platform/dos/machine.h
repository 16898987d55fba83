/* The machine: which disks and drives exist. Set up before the program starts. */
#ifndef TARVIN_MACHINE_H
#define TARVIN_MACHINE_H

#include <stdint.h>
#include "doscalls.h"

#ifdef __cplusplus
extern "C" {
#endif

#define MACHINE_READ_ONLY 1u

DOSCALLS_API uint32_t MachineAttachDisk(const char *path, uint32_t flags); /* image file or block device; 0 or an error code */
DOSCALLS_API uint32_t MachineAttachDemoDisks(void);                        /* the built-in demo machine */
DOSCALLS_API void     MachineReset(void);                                  /* detach everything */

/* What the attached disks made: for `tarvin --list` and for tests. */
typedef struct MachineDevice {
    char        name;            /* drive letter 'A'..'Z', or disk character '0' + disk number */
    uint32_t    isPhysicalDisk;  /* 1 for a disk, 0 for a logical drive */
    const char *source;          /* the attached path, or a description of a demo disk; valid until MachineReset */
    uint32_t    disk;            /* disk number a drive lies on; 0 for a volume without a partition table */
    uint64_t    startSector;     /* first sector on its image or device */
    uint64_t    sectorCount;
    uint32_t    partitionType;   /* MBR type byte; 0 for disks and volumes without a table */
    uint32_t    cylinders, heads, sectorsPerTrack;
    uint32_t    hiddenSectors;
    uint32_t    readOnly;
} MachineDevice;

/* Drives in letter order, then disks in number order. */
DOSCALLS_API uint32_t MachineDeviceCount(void);
DOSCALLS_API uint32_t MachineQueryDevice(uint32_t index, MachineDevice *device); /* 0, or 87 for a bad index */

#ifdef __cplusplus
}
#endif

#endif
