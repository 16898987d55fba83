// SPDX-License-Identifier: Apache-2.0
/* Writing a long run of sectors to a drive or disk as one write: one journal entry, so
 * one undo puts every old sector back, however many pieces the data goes out in. */
#ifndef TARVIN_MACHINE_WRITE_H
#define TARVIN_MACHINE_WRITE_H

#include <stdint.h>
#include "doscalls.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The code of a write that its progress callback stopped: the sectors before
 * `sectorsDone` of its last report are written, the rest untouched, and the journal
 * entry covers them all. It lies above every code of the disk services. */
#define MACHINE_WRITE_STOPPED 1201u

/* Called after each piece with the sectors written so far; nonzero stops the write. */
typedef int (*MachineWriteProgress)(uint64_t sectorsDone, void *context);

/* Writes `count` 512-byte sectors of `data` to "C:" (a drive) or "1:" (a disk) from
 * `sector` (counted from its own start), under every rule a write has: a read-only disk
 * refuses (19), sectors that a mounted partition, another program's exclusive claim or
 * another handle's deny-write open or lock holds refuse (32 or 108), the range must lie
 * inside the device (27). Before the first sector goes out the old contents of them all
 * go to the journal as one entry; a run too long for one entry (4 GiB or more) is
 * refused with 87 while the journal is on. Those guards are held until the call returns;
 * the machine's other calls may run between two pieces. The data is durable before 0 is
 * returned. 0, 15 for a device the machine does not have, 87 for a null argument,
 * MACHINE_WRITE_STOPPED, or the code of the failure. */
DOSCALLS_API uint32_t MachineWriteSectors(const char *device, uint64_t sector, uint64_t count, const void *data,
                                          MachineWriteProgress progress, void *context);

#ifdef __cplusplus
}
#endif

#endif
