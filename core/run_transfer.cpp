#include "run_transfer.h"

#include "../diskaccess/kelmor.h"
#include "../platform/dos/doscalls.h"
#include "session.h"

namespace {

// A read may run when the drive cannot be locked; a write only under the lock.
constexpr uint32_t kLockOptional = 0;
constexpr uint32_t kLockRequired = 1;

char DriveLetter(uint32_t drive)
{
    return static_cast<char>(drive + 64);
}

char DiskDigit(uint32_t drive)
{
    return static_cast<char>(drive + 48);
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

}  // namespace

uint32_t ReadRunFromDisk(uint32_t drive, uint32_t start, uint32_t count, int32_t method,
                         unsigned char *buffer)
{
    switch (method) {
    case kMethodTrackLogical:
        return LOG1_ReadSectors(DriveLetter(drive), start, count, buffer, kLockOptional);
    case kMethodBytesLogical: {
        uint32_t offset;
        uint32_t length;
        if (!ByteRangeOf(start, count, &offset, &length))
            return ERROR_NEGATIVE_SEEK;
        return LOG2_ReadBytes(DriveLetter(drive), offset, length, buffer);
    }
    case kMethodTrackPhysical:
        return ABS_ReadSectors(DiskDigit(drive), start, count, buffer, kLockOptional);
    default:
        return ERROR_INVALID_PARAMETER;
    }
}

uint32_t WriteRunToDisk(uint32_t drive, uint32_t start, uint32_t count, int32_t method,
                        const unsigned char *buffer)
{
    switch (method) {
    case kMethodTrackLogical:
        return LOG1_WriteSectors(DriveLetter(drive), start, count, buffer, kLockRequired);
    case kMethodBytesLogical: {
        uint32_t offset;
        uint32_t length;
        if (!ByteRangeOf(start, count, &offset, &length))
            return ERROR_NEGATIVE_SEEK;
        return LOG2_WriteBytes(DriveLetter(drive), offset, length, buffer);
    }
    case kMethodTrackPhysical:
        return ABS_WriteSectors(DiskDigit(drive), start, count, buffer, kLockRequired);
    default:
        return ERROR_INVALID_PARAMETER;
    }
}
