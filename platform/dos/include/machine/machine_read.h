// SPDX-License-Identifier: Apache-2.0
/* Reading a whole drive or disk in long stretches, for a search through it: 64-bit
 * sector numbers, large reads, and bad sectors skipped instead of ending the read. */
#ifndef TARVIN_MACHINE_READ_H
#define TARVIN_MACHINE_READ_H

#include <stdint.h>
#include "doscalls.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct MachineReader MachineReader;

/* A reader of "C:" (a drive) or "1:" (a disk) as the machine lists them. Read-only, and
 * it takes no share mode: the program's own handles on the device, a locked one's too,
 * are neither stopped by it nor stop it. `sectorCount` (may be null) gets the device's
 * size in 512-byte sectors. 0, or 87 for a null argument, 15 for a device the machine
 * does not have, or the code of the medium's refusal; `*reader` is null then. */
DOSCALLS_API uint32_t MachineOpenReader(const char *device, MachineReader **reader, uint64_t *sectorCount);

/* Reads `count` 512-byte sectors from `sector` of the device (counted from its own start)
 * into `buffer`, in one read where nothing fails. Where it fails with an I/O error the
 * stretch is read again sector by sector: sectors that still fail are zero-filled and
 * counted in `*unreadable` (may be null), and the call returns 0. Returns 27 for a range
 * past the device's end or a medium cut short since, 87 for a null reader or buffer, or
 * the code of any other failure (a server gone); never waits on a gone server for good.
 * On a block device the reads bypass the page cache where the device allows: a buffer
 * aligned to 4096 bytes is read into directly, any other through a bounce buffer of at
 * most 1 MiB at a time. One thread at a time per reader; readers are independent. */
DOSCALLS_API uint32_t MachineReadSectors(MachineReader *reader, uint64_t sector, uint32_t count, void *buffer,
                                         uint32_t *unreadable);

/* As MachineReadSectors, and it says which sectors could not be read: sector `sector + i`
 * sets bit i % 8 of byte i / 8 of `unreadableMap` ((count + 7) / 8 bytes, all cleared
 * first; may be null), so a copy can list them instead of passing their zeros off as data. */
DOSCALLS_API uint32_t MachineReadSectorsMapped(MachineReader *reader, uint64_t sector, uint32_t count, void *buffer,
                                               uint32_t *unreadable, unsigned char *unreadableMap);

/* Null is allowed. */
DOSCALLS_API void MachineCloseReader(MachineReader *reader);

#ifdef __cplusplus
}
#endif

#endif
