// SPDX-License-Identifier: Apache-2.0
/* Kelmor: sector access to logical drives and physical disks.
 * Every function opens the drive or disk, does its work and closes it again;
 * it returns 0 or the error code of the step that failed. */
#ifndef KELMOR_H
#define KELMOR_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct ChsAddress { uint32_t cylinder, head, sector; } ChsAddress;

/* Kelmor's own code, above every code of the disk services: a drive conversion of a
 * drive that starts at or past sector 2^32 of its disk, whose hidden sectors (its start)
 * a 32-bit number cannot hold. Nothing is converted and the hidden sectors are not set.
 * Transfers on such a drive work through its own relative sector numbers. */
#define KELMOR_ERROR_HIDDEN_SECTORS_TOO_LARGE 2001u

/* Access method 2: the drive as one run of bytes. */
uint32_t LOG2_ReadBytes (char drive, uint32_t offset, uint32_t count, void *buffer);
uint32_t LOG2_WriteBytes(char drive, uint32_t offset, uint32_t count, const void *buffer);

/* Access methods 1 (drive, category 8) and 3 (disk, category 9): track by track.
 * lockRequirement 1: transfer only under the device lock. A count of 0 returns 0 at
 * once, without opening the drive or disk, even one that does not exist. */
uint32_t LOG1_ReadSectors (char drive, uint32_t rba, uint32_t count, void *buffer, uint32_t lockRequirement);
uint32_t LOG1_WriteSectors(char drive, uint32_t rba, uint32_t count, const void *buffer, uint32_t lockRequirement);
uint32_t ABS_ReadSectors  (char disk,  uint32_t rba, uint32_t count, void *buffer, uint32_t lockRequirement);
uint32_t ABS_WriteSectors (char disk,  uint32_t rba, uint32_t count, const void *buffer, uint32_t lockRequirement);

/* Address conversions with the geometry the device reports. */
uint32_t LOG1_RBAToGeometry(char drive, uint32_t rba, ChsAddress *chs, uint32_t *hiddenSectors);
uint32_t LOG2_RBAToGeometry(char drive, uint32_t rba, ChsAddress *chs, uint32_t *hiddenSectors);
uint32_t ABS_RBAToGeometry (char disk,  uint32_t rba, ChsAddress *chs);
uint32_t LOG1_GeometryToRBA(char drive, const ChsAddress *chs, uint32_t *rba, uint32_t *hiddenSectors);
uint32_t LOG2_GeometryToRBA(char drive, const ChsAddress *chs, uint32_t *rba, uint32_t *hiddenSectors);
uint32_t ABS_GeometryToRBA (char disk,  const ChsAddress *chs, uint32_t *rba);

#ifdef __cplusplus
}
#endif

#endif
