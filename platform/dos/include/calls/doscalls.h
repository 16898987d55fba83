// SPDX-License-Identifier: Apache-2.0
/* Disk services of the control program: the calls Kelmor and the program make. */
#ifndef TARVIN_DOSCALLS_H
#define TARVIN_DOSCALLS_H

#include "os2def.h"

#ifdef __cplusplus
extern "C" {
#endif

#if defined(TARVIN_BUILDING_DOSCALLS)
#define DOSCALLS_API __attribute__((visibility("default")))
#else
#define DOSCALLS_API
#endif

/* Error codes (the numbers the user sees in messages). */
#define NO_ERROR                 0
#define ERROR_INVALID_FUNCTION   1
#define ERROR_FILE_NOT_FOUND     2
#define ERROR_ACCESS_DENIED      5
#define ERROR_INVALID_HANDLE     6
#define ERROR_NOT_ENOUGH_MEMORY  8
#define ERROR_INVALID_DRIVE      15
#define ERROR_WRITE_PROTECT      19
#define ERROR_NOT_READY          21
#define ERROR_NOT_DOS_DISK       26
#define ERROR_SECTOR_NOT_FOUND   27
#define ERROR_WRITE_FAULT        29
#define ERROR_READ_FAULT         30
#define ERROR_SHARING_VIOLATION  32
#define ERROR_INVALID_PARAMETER  87
#define ERROR_DRIVE_LOCKED       108
#define ERROR_INVALID_CATEGORY   117
#define ERROR_NEGATIVE_SEEK      131

/* DosOpen: open flags. */
#define OPEN_ACTION_FAIL_IF_NEW    0x0000
#define OPEN_ACTION_OPEN_IF_EXISTS 0x0001

/* DosOpen: open mode. */
#define OPEN_ACCESS_READONLY     0x0000
#define OPEN_ACCESS_WRITEONLY    0x0001
#define OPEN_ACCESS_READWRITE    0x0002
#define OPEN_SHARE_DENYREADWRITE 0x0010
#define OPEN_SHARE_DENYWRITE     0x0020
#define OPEN_SHARE_DENYREAD      0x0030
#define OPEN_SHARE_DENYNONE      0x0040
#define OPEN_FLAGS_DASD          0x8000

/* DosSetFilePtr methods. */
#define FILE_BEGIN   0
#define FILE_CURRENT 1
#define FILE_END     2

/* DosDevIOCtl categories and functions. */
#define IOCTL_DISK           8
#define IOCTL_PHYSICALDISK   9
#define DSK_LOCKDRIVE        0x00
#define DSK_UNLOCKDRIVE      0x01
#define DSK_GETDEVICEPARAMS  0x63
#define DSK_READTRACK        0x64
#define DSK_WRITETRACK       0x44
#define PDSK_LOCKPHYSDRIVE   0x00
#define PDSK_UNLOCKPHYSDRIVE 0x01
#define PDSK_GETPHYSDEVICEPARAMS 0x63
#define PDSK_READPHYSTRACK   0x64
#define PDSK_WRITEPHYSTRACK  0x44
/* Ours, in both categories: the track writes that follow on this handle are one run of
 * sectors, which the journal keeps as one entry before the first of them goes out. */
#define DSK_ANNOUNCEWRITERUN 0x7F

/* DosPhysicalDisk functions. */
#define INFO_COUNT_PARTITIONABLE_DISKS 1
#define INFO_GETIOCTLHANDLE            2
#define INFO_FREEIOCTLHANDLE           3

/* Record sizes of the device functions. */
#define BIOS_PARAMETER_BLOCK_SIZE   42   /* category 8, 0x63 data area */
#define DEVICE_PARAMETER_BLOCK_SIZE 16   /* category 9, 0x63 data area */
#define TRACK_LAYOUT_HEADER_SIZE    9    /* 0x64/0x44 packet before its sector table */
#define WRITE_RUN_PACKET_SIZE       8    /* 0x7F packet; its data area is the whole run */

DOSCALLS_API APIRET DosOpen(PCSZ name, PHFILE handle, PULONG action, ULONG size,
                            ULONG attribute, ULONG openFlags, ULONG openMode, PVOID extendedAttributes);
DOSCALLS_API APIRET DosClose(HFILE handle);
DOSCALLS_API APIRET DosSetFilePtr(HFILE handle, LONG offset, ULONG method, PULONG newPosition);
DOSCALLS_API APIRET DosRead(HFILE handle, PVOID buffer, ULONG count, PULONG moved);
DOSCALLS_API APIRET DosWrite(HFILE handle, const void *buffer, ULONG count, PULONG moved);
DOSCALLS_API APIRET DosDevIOCtl(HFILE handle, ULONG category, ULONG function,
                                PVOID params, ULONG paramLengthMax, PULONG paramLength,
                                PVOID data, ULONG dataLengthMax, PULONG dataLength);
DOSCALLS_API APIRET DosPhysicalDisk(ULONG function, PVOID result, ULONG resultLength,
                                    PVOID params, ULONG paramsLength);
DOSCALLS_API APIRET DosQueryCurrentDisk(PULONG driveNumber, PULONG driveMap);

#ifdef __cplusplus
}
#endif

#endif
