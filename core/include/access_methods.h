// SPDX-License-Identifier: Apache-2.0
// The three access methods and the family of Kelmor functions behind each. This is the
// one place where a method number becomes library calls: reading and saving a run, and
// both conversions of dialog 500, go through CallsOfMethod.
#ifndef TARVIN_ACCESS_METHODS_H
#define TARVIN_ACCESS_METHODS_H

#include <cstdint>

#include "kelmor.h"

constexpr int32_t kMethodTrackLogical = 1;   // LOG1_: the drive, track by track
constexpr int32_t kMethodBytesLogical = 2;   // LOG2_: the drive as one run of bytes
constexpr int32_t kMethodTrackPhysical = 3;  // ABS_: the disk, track by track

struct AccessMethodCalls {
    // The family's device argument: a drive letter for methods 1 and 2, a disk digit for 3.
    char (*deviceName)(uint32_t drive);
    // buffer: count x 512 bytes. 0 or the library's error code.
    uint32_t (*readRun)(char device, uint32_t start, uint32_t count, unsigned char *buffer);
    uint32_t (*writeRun)(char device, uint32_t start, uint32_t count, const unsigned char *buffer);
    // hiddenSectors: left as it is by method 3, whose disks have none.
    uint32_t (*sectorToChs)(char device, uint32_t rba, ChsAddress *chs, uint32_t *hiddenSectors);
    uint32_t (*chsToSector)(char device, const ChsAddress *chs, uint32_t *rba, uint32_t *hiddenSectors);
};

// nullptr for a number that is no access method.
const AccessMethodCalls *CallsOfMethod(int32_t method);

// drive: logical drive index (1 = A) for methods 1 and 2, disk number for method 3.
// 0, the library's error code, or ERROR_INVALID_PARAMETER for an unknown method.
uint32_t ReadRunFromDisk(uint32_t drive, uint32_t start, uint32_t count, int32_t method,
                         unsigned char *buffer);
uint32_t WriteRunToDisk(uint32_t drive, uint32_t start, uint32_t count, int32_t method,
                        const unsigned char *buffer);

#endif
