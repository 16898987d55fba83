// SPDX-License-Identifier: Apache-2.0
#include "access_methods.h"

#include "doscalls.h"
#include "session.h"

namespace {

// A read may run when the drive cannot be locked; a write only under the lock.
constexpr uint32_t kLockOptional = 0;
constexpr uint32_t kLockRequired = 1;

// Drive index 1 is A: and 'A' is 64 + 1, so the letter is the index plus 64.
char DriveLetter(uint32_t drive)
{
    return static_cast<char>(drive + 64);
}

// Disks count from 1 and '0' is 48, so disk 1 is named by the digit '1'.
char DiskDigit(uint32_t disk)
{
    return static_cast<char>(disk + 48);
}

// The byte access takes a 32-bit offset. From sector 8,388,608 on the offset does not
// fit, and cut to 32 bits it would name a lower sector: such a run is refused with the
// code the library gives for the sectors beyond its signed range.
bool ByteRangeOf(uint32_t start, uint32_t count, uint32_t *offset, uint32_t *length)
{
    const uint64_t wideOffset = static_cast<uint64_t>(start) * kSectorSize;
    if (wideOffset > UINT32_MAX)
        return false;
    *offset = static_cast<uint32_t>(wideOffset);
    *length = count * kSectorSize;
    return true;
}

uint32_t ReadTrackLogical(char drive, uint32_t start, uint32_t count, unsigned char *buffer)
{
    return LOG1_ReadSectors(drive, start, count, buffer, kLockOptional);
}

uint32_t WriteTrackLogical(char drive, uint32_t start, uint32_t count, const unsigned char *buffer)
{
    return LOG1_WriteSectors(drive, start, count, buffer, kLockRequired);
}

uint32_t ReadBytesLogical(char drive, uint32_t start, uint32_t count, unsigned char *buffer)
{
    uint32_t offset;
    uint32_t length;
    if (!ByteRangeOf(start, count, &offset, &length))
        return ERROR_NEGATIVE_SEEK;
    return LOG2_ReadBytes(drive, offset, length, buffer);
}

uint32_t WriteBytesLogical(char drive, uint32_t start, uint32_t count, const unsigned char *buffer)
{
    uint32_t offset;
    uint32_t length;
    if (!ByteRangeOf(start, count, &offset, &length))
        return ERROR_NEGATIVE_SEEK;
    return LOG2_WriteBytes(drive, offset, length, buffer);
}

uint32_t ReadTrackPhysical(char disk, uint32_t start, uint32_t count, unsigned char *buffer)
{
    return ABS_ReadSectors(disk, start, count, buffer, kLockOptional);
}

uint32_t WriteTrackPhysical(char disk, uint32_t start, uint32_t count, const unsigned char *buffer)
{
    return ABS_WriteSectors(disk, start, count, buffer, kLockRequired);
}

uint32_t PhysicalSectorToChs(char disk, uint32_t rba, ChsAddress *chs, uint32_t *)
{
    return ABS_RBAToGeometry(disk, rba, chs);
}

uint32_t PhysicalChsToSector(char disk, const ChsAddress *chs, uint32_t *rba, uint32_t *)
{
    return ABS_GeometryToRBA(disk, chs, rba);
}

constexpr AccessMethodCalls kTrackLogical = {DriveLetter, ReadTrackLogical, WriteTrackLogical,
                                             LOG1_RBAToGeometry, LOG1_GeometryToRBA};
constexpr AccessMethodCalls kBytesLogical = {DriveLetter, ReadBytesLogical, WriteBytesLogical,
                                             LOG2_RBAToGeometry, LOG2_GeometryToRBA};
constexpr AccessMethodCalls kTrackPhysical = {DiskDigit, ReadTrackPhysical, WriteTrackPhysical,
                                              PhysicalSectorToChs, PhysicalChsToSector};

}  // namespace

const AccessMethodCalls *CallsOfMethod(int32_t method)
{
    switch (method) {
    case kMethodTrackLogical:
        return &kTrackLogical;
    case kMethodBytesLogical:
        return &kBytesLogical;
    case kMethodTrackPhysical:
        return &kTrackPhysical;
    default:
        return nullptr;
    }
}

uint32_t ReadRunFromDisk(uint32_t drive, uint32_t start, uint32_t count, int32_t method,
                         unsigned char *buffer)
{
    const AccessMethodCalls *calls = CallsOfMethod(method);
    if (calls == nullptr)
        return ERROR_INVALID_PARAMETER;
    return calls->readRun(calls->deviceName(drive), start, count, buffer);
}

uint32_t WriteRunToDisk(uint32_t drive, uint32_t start, uint32_t count, int32_t method,
                        const unsigned char *buffer)
{
    const AccessMethodCalls *calls = CallsOfMethod(method);
    if (calls == nullptr)
        return ERROR_INVALID_PARAMETER;
    return calls->writeRun(calls->deviceName(drive), start, count, buffer);
}
