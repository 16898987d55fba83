// Access method 2: the drive as one flat run of bytes. Open, position, transfer, close;
// no geometry, no lock. The sharing of the open mode is the only guard: readers let
// others read, a writer lets nobody else in.
#include "exports.h"

#include "kelmor_handles.h"

using namespace kelmor;

namespace {

// The position is a signed 32-bit number: an offset of 2^31 or more reaches the service
// as a negative position, and the service answers for it.
APIRET PositionAt(HFILE drive, uint32_t offset)
{
    ULONG position = 0;
    return DosSetFilePtr(drive, static_cast<LONG>(offset), FILE_BEGIN, &position);
}

}  // namespace

uint32_t LOG2_ReadBytes(char drive, uint32_t offset, uint32_t count, void *buffer)
{
    HFILE handle = 0;
    APIRET rc = OpenDrive(drive, kOpenForReading, &handle);
    if (rc != NO_ERROR)
        return rc;
    rc = PositionAt(handle, offset);
    if (rc == NO_ERROR) {
        ULONG moved = 0;
        rc = DosRead(handle, buffer, count, &moved);
    }
    CloseDrive(handle);
    return rc;
}

uint32_t LOG2_WriteBytes(char drive, uint32_t offset, uint32_t count, const void *buffer)
{
    HFILE handle = 0;
    APIRET rc = OpenDrive(drive, kOpenForWriting, &handle);
    if (rc != NO_ERROR)
        return rc;
    rc = PositionAt(handle, offset);
    if (rc == NO_ERROR) {
        ULONG moved = 0;
        rc = DosWrite(handle, buffer, count, &moved);
    }
    CloseDrive(handle);
    return rc;
}
