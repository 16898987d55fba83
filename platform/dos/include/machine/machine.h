// SPDX-License-Identifier: Apache-2.0
/* The machine: which disks and drives exist. Set up before the program starts and kept
 * until it ends: nothing attached is ever detached. */
#ifndef TARVIN_MACHINE_H
#define TARVIN_MACHINE_H

#include <stdint.h>
#include "doscalls.h"
#include "machine_errors.h"
#include "machine_formats.h"

#ifdef __cplusplus
extern "C" {
#endif

#define MACHINE_READ_ONLY 1u
/* An image of a disk with 4096-byte logical sectors: its partition tables count in them.
 * Block devices and NBD exports say their own sector size. */
#define MACHINE_SECTOR_SIZE_4096 2u
/* An image of a disk with 512-byte sectors, said by the user: a GPT header found only at
 * byte 4096 then leaves the disk without its GPT, and a note says so. */
#define MACHINE_SECTOR_SIZE_512 4u

/* Disk n is named by the character '0' + n, so the disks end where the drive letters
 * begin: "1:" to "@:". */
#define MACHINE_MAX_DISKS 16u

DOSCALLS_API uint32_t MachineAttachDisk(const char *path, uint32_t flags); /* image file or block device; 0 or an error code */
DOSCALLS_API uint32_t MachineAttachDemoDisks(uint32_t flags);              /* the built-in demo machine */

/* What an error code of the two attach calls means, as a short English phrase for a
 * one-line message ("too many disks: at most 16 can be attached"); never null. */
DOSCALLS_API const char *MachineAttachErrorText(uint32_t code);

/* What the attached disks made: for `tarvin --list` and for tests. */
typedef struct MachineDevice {
    char        name;            /* drive letter 'A'..'Z', or disk character '0' + disk number */
    uint32_t    isPhysicalDisk;  /* 1 for a disk, 0 for a logical drive */
    const char *source;          /* the attached path, or a description of a demo disk; valid for the life of the process */
    uint32_t    disk;            /* disk number a drive lies on; 0 for a volume without a partition table */
    uint64_t    startSector;     /* first sector on its image or device */
    uint64_t    sectorCount;
    uint32_t    partitionType;   /* MBR type byte; 0 for disks and volumes without a table */
    uint32_t    cylinders, heads, sectorsPerTrack;
    uint32_t    hiddenSectors;
    uint32_t    readOnly;
    uint32_t    clamped;         /* 1 when its partition entry ran past the end of the medium */
    const char *mediumKind;      /* what its medium is: "image", "block device", "demo", or a format attached through NBD */
    uint32_t    sectorSize;      /* the medium's logical sector size in bytes: 512 or 4096 */
    const char *tableType;       /* disks: "mbr" or "gpt", "" for one without a table we use; "" for drives */
    const char *partitionTypeName; /* drives on a GPT disk: the partition type's name; "" otherwise */
    uint32_t    beyondDiskReach; /* 1 when some of it lies past what the disk handle's track calls reach: 65536 cylinders of the disk's geometry, 1,052,835,840 sectors with 255 heads and 63 sectors a track */
} MachineDevice;

/* Drives in letter order, then disks in number order. */
DOSCALLS_API uint32_t MachineDeviceCount(void);
DOSCALLS_API uint32_t MachineQueryDevice(uint32_t index, MachineDevice *device); /* 0, or 87 for a bad index */

/* What attaching cut short, left out or could not make sense of: a partition entry that
 * runs past the end of its medium makes a drive clamped to the medium, one that starts at
 * or past the end makes none; a medium without a table or FAT volume is a bare disk. One
 * note per such entry or medium, in attach order. */
#define MACHINE_NOTE_CLAMPED 1u
#define MACHINE_NOTE_IGNORED 2u
#define MACHINE_NOTE_TABLE   3u /* a partition table, or part of one, that could not be trusted and was left out */
#define MACHINE_NOTE_UNRECOGNISED 4u /* neither a partition table nor a FAT volume: a disk without drives; the text says what libblkid finds on it */
#define MACHINE_NOTE_TAIL         5u /* bytes after the last whole 512-byte sector, which no call reaches; startSector is where they begin */

typedef struct MachineNote {
    uint32_t    kind;            /* one of the MACHINE_NOTE_ kinds */
    const char *source;          /* the attached path; valid for the life of the process */
    uint32_t    partition;       /* 1-4 primaries, 5 on logical drives in chain order; a GPT entry's number; 0 for a whole table */
    uint64_t    startSector;     /* the entry as its table has it; 0 for a whole medium */
    uint64_t    sectorCount;
    uint64_t    mediumSectors;
    const char *text;            /* one line naming source and partition; valid for the life of the process */
} MachineNote;

DOSCALLS_API uint32_t MachineNoteCount(void);
DOSCALLS_API uint32_t MachineQueryNote(uint32_t index, MachineNote *note); /* 0, or 87 for a bad index */

#ifdef __cplusplus
}
#endif

#endif
