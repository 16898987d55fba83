// SPDX-License-Identifier: Apache-2.0
#include "kelmor_access_methods.h"

#include "kelmor.h"

namespace kelmortest {

namespace {

// The read wrappers pass 0 as the last argument and the write wrappers 1. Each wrapper forwards
// the device, RBA, count and buffer unchanged, so LOG1 and ABS take runs in whole sectors.
uint32_t Log1Read(char d, uint32_t rba, uint32_t count, void *buffer) { return LOG1_ReadSectors(d, rba, count, buffer, 0); }
uint32_t Log1Write(char d, uint32_t rba, uint32_t count, const void *buffer) { return LOG1_WriteSectors(d, rba, count, buffer, 1); }
uint32_t AbsRead(char d, uint32_t rba, uint32_t count, void *buffer) { return ABS_ReadSectors(d, rba, count, buffer, 0); }
uint32_t AbsWrite(char d, uint32_t rba, uint32_t count, const void *buffer) { return ABS_WriteSectors(d, rba, count, buffer, 1); }

// LOG2 addresses bytes, so the sector run is scaled on the way in: RBA 3 and count 2 become offset
// 3 * kSectorSize and length 2 * kSectorSize.
uint32_t Log2Read(char d, uint32_t rba, uint32_t count, void *buffer)
{
    return LOG2_ReadBytes(d, rba * kSectorSize, count * kSectorSize, buffer);
}

uint32_t Log2Write(char d, uint32_t rba, uint32_t count, const void *buffer)
{
    return LOG2_WriteBytes(d, rba * kSectorSize, count * kSectorSize, buffer);
}

}  // namespace

// diskSector lets a test turn a method's RBA into the sector to check on the image. LOG1 and LOG2
// count from C:'s hidden sectors, ABS from sector 0 of disk 1.
const AccessMethod kLog1{"LOG1", kDriveC, kHiddenSectorsC, 8, Log1Read, Log1Write};
const AccessMethod kLog2{"LOG2", kDriveC, kHiddenSectorsC, 0, Log2Read, Log2Write};
const AccessMethod kAbs{"ABS", kDisk1, 0, 9, AbsRead, AbsWrite};
// LOG2 is left out here; it is the one method with category 0, since it makes byte calls rather
// than track calls.
const AccessMethod kTrackMethods[2] = {kLog1, kAbs};
const AccessMethod kAllMethods[3] = {kLog1, kLog2, kAbs};

}  // namespace kelmortest
