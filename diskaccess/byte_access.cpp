// SPDX-License-Identifier: Apache-2.0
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

// `move(handle, &moved)` is the DosRead or DosWrite of the call.
template <typename Move>
uint32_t TransferBytes(char drive, ULONG openMode, uint32_t offset, Move move)
{
    OpenDevice device(Drive(drive, openMode));
    if (device.openResult() != NO_ERROR)
        return device.openResult();
    if (APIRET rc = PositionAt(device.handle(), offset))
        return rc;
    ULONG moved = 0;
    return move(device.handle(), &moved);
}

}  // namespace

uint32_t LOG2_ReadBytes(char drive, uint32_t offset, uint32_t count, void *buffer)
{
    return TransferBytes(drive, kOpenForReading, offset,
                         [&](HFILE handle, ULONG *moved) { return DosRead(handle, buffer, count, moved); });
}

uint32_t LOG2_WriteBytes(char drive, uint32_t offset, uint32_t count, const void *buffer)
{
    return TransferBytes(drive, kOpenForWriting, offset,
                         [&](HFILE handle, ULONG *moved) { return DosWrite(handle, buffer, count, moved); });
}
