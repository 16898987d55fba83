// SPDX-License-Identifier: Apache-2.0
// DosOpen, DosClose, DosSetFilePtr, DosRead, DosWrite: a drive opened for direct access
// as one run of bytes.
#include <cstdint>

#include "device_handles.h"
#include "device_io.h"
#include "device_name.h"
#include "doscalls.h"
#include "machine_state.h"
#include "no_throw.h"
#include "share_locks.h"

using namespace dos;

namespace {

// The low three bits of the open mode: the access requested.
constexpr ULONG kAccessMask = 0x0007;
// Bits 4 to 6 of the open mode: the sharing mode.
constexpr ULONG kShareMask = 0x0070;
// The action bits of the open flags; only open-if-exists is accepted.
constexpr ULONG kActionMask = 0x000F;
// Reported in *action: the drive existed and was opened.
constexpr ULONG kFileExisted = 1;

// Only a direct-access open is accepted, and an unknown access or share value fails the decode
// rather than falling back to a default.
bool DecodeOpenMode(ULONG mode, ShareRequest *request)
{
    if (!(mode & OPEN_FLAGS_DASD))
        return false;
    ShareRequest r;
    switch (mode & kAccessMask) {
    case OPEN_ACCESS_READONLY: r.reads = true; break;
    case OPEN_ACCESS_WRITEONLY: r.writes = true; break;
    case OPEN_ACCESS_READWRITE: r.reads = r.writes = true; break;
    default: return false;
    }
    switch (mode & kShareMask) {
    case OPEN_SHARE_DENYREADWRITE: r.denyRead = r.denyWrite = true; break;
    case OPEN_SHARE_DENYWRITE: r.denyWrite = true; break;
    case OPEN_SHARE_DENYREAD: r.denyRead = true; break;
    case OPEN_SHARE_DENYNONE: break;
    default: return false;
    }
    *request = r;
    return true;
}

// A handle from DosOpen; disk handles have no byte position.
Handle *FindFileHandle(MachineState &machine, HFILE h)
{
    auto it = machine.handles.find(h);
    // Disk handles are refused here, so these calls see them as invalid handles.
    return it == machine.handles.end() || it->second.physical ? nullptr : &it->second;
}

// Reads and writes share everything but the direction: the handle's right to move
// data that way, and the file pointer advancing only over what was moved.
template <typename Move>
APIRET TransferAtFilePointer(HFILE handle, ULONG count, PULONG moved, bool Handle::*allowed,
                             Move move, bool haveBuffer)
{
    return NoThrow([&]() -> APIRET {
        MachineState &machine = Machine();
        std::lock_guard<std::mutex> guard(machine.mutex);
        // *moved reads 0 on every failure; a transfer moves all of count or nothing.
        if (moved)
            *moved = 0;
        Handle *h = FindFileHandle(machine, handle);
        if (!h)
            return ERROR_INVALID_HANDLE;
        // The right is checked before the buffer, so a read on a write-only handle gives 5 even
        // with a null buffer.
        if (!(h->*allowed))
            return ERROR_ACCESS_DENIED;
        // A null buffer is accepted only for a zero-length transfer.
        if (!haveBuffer && count)
            return ERROR_INVALID_PARAMETER;
        if (Status rc = move(*h); rc.failed())
            return rc.code();
        // The pointer moves only after the whole count has moved; a failed transfer leaves it
        // where it was.
        h->position += count;
        if (moved)
            *moved = count;
        return NO_ERROR;
    });
}

}  // namespace

extern "C" {

APIRET DosOpen(PCSZ name, PHFILE handle, PULONG action, ULONG, ULONG, ULONG openFlags, ULONG openMode, PVOID)
{
    return NoThrow([&]() -> APIRET {
        if (!handle)
            return ERROR_INVALID_PARAMETER;
        ShareRequest request;
        // Only opening an existing drive is supported: any other action value gives 87.
        if ((openFlags & kActionMask) != OPEN_ACTION_OPEN_IF_EXISTS || !DecodeOpenMode(openMode, &request))
            return ERROR_INVALID_PARAMETER;
        DeviceName parsed;
        // A name that fails to parse, or names a disk rather than a drive, gives 15.
        if (!ParseDeviceName(name, &parsed) || parsed.isDisk)
            return ERROR_INVALID_DRIVE;

        MachineState &machine = Machine();
        std::lock_guard<std::mutex> guard(machine.mutex);
        const Device *device = machine.findDrive(parsed.name);
        if (!device)
            return ERROR_INVALID_DRIVE;
        // A write open of a read-only medium fails before any descriptor is opened.
        if (request.writes && device->medium->readOnly)
            return ERROR_WRITE_PROTECT;

        Handle h;
        h.device = *device;
        h.canRead = request.reads;
        h.canWrite = request.writes;
        // Each handle gets its own open file description, so its range locks and share mode are
        // its own.
        if (Status rc = ReopenMedium(h.device, &h.fd); rc.failed())
            return rc.code();
        // On failure the handle's claim and description close as it goes.
        if (Status rc = TakeShareMode(h.fd.get(), h.device.start, request); rc.failed())
            return rc.code();
        // The kernel refuses a write open of a block device that is mounted or held.
        if (request.writes) {
            if (Status rc = ClaimExclusively(h); rc.failed())
                return rc.code();
            // Marks the claim as the handle's own so a failed Lock and Unlock leave it in place;
            // false when there was nothing to claim.
            h.claimedByOpen = h.claimFd.valid();
        }
        // The handle moves into the table; 0 means no number could be given to it.
        const HFILE number = machine.addHandle(std::move(h));
        if (number == 0)
            return ERROR_NOT_ENOUGH_MEMORY;
        *handle = number;
        if (action)
            *action = kFileExisted;
        return NO_ERROR;
    });
}

APIRET DosClose(HFILE handle)
{
    return NoThrow([&]() -> APIRET {
        MachineState &machine = Machine();
        std::lock_guard<std::mutex> guard(machine.mutex);
        // Only a file handle may be closed here; a disk handle gives 6.
        if (!FindFileHandle(machine, handle))
            return ERROR_INVALID_HANDLE;
        machine.closeHandle(handle);
        return NO_ERROR;
    });
}

APIRET DosSetFilePtr(HFILE handle, LONG offset, ULONG method, PULONG newPosition)
{
    return NoThrow([&]() -> APIRET {
        MachineState &machine = Machine();
        std::lock_guard<std::mutex> guard(machine.mutex);
        Handle *h = FindFileHandle(machine, handle);
        if (!h)
            return ERROR_INVALID_HANDLE;
        int64_t base = 0;
        // FILE_END counts from the drive's end: on a 2880-sector drive, offset -512 gives 1474048.
        switch (method) {
        case FILE_BEGIN: base = 0; break;
        case FILE_CURRENT: base = int64_t(h->position); break;
        case FILE_END: base = int64_t(h->device.sectors * kSectorSize); break;
        default: return ERROR_INVALID_PARAMETER;
        }
        const int64_t target = base + offset;
        // The sum is taken in 64 bits, so offset -200 from position 100 gives -100 and a
        // negative-seek error instead of wrapping.
        if (target < 0)
            return ERROR_NEGATIVE_SEEK;
        if (target > int64_t(UINT32_MAX))
            return ERROR_INVALID_PARAMETER;  // cannot be reported back in 32 bits
        // A position past the drive's end is accepted; the next read or write there fails the
        // range check with 27.
        h->position = uint64_t(target);
        if (newPosition)
            *newPosition = ULONG(target);
        return NO_ERROR;
    });
}

APIRET DosRead(HFILE handle, PVOID buffer, ULONG count, PULONG moved)
{
    return TransferAtFilePointer(handle, count, moved, &Handle::canRead, [&](const Handle &h) {
        return ReadDevice(h, h.position, buffer, count);
    }, buffer != nullptr);
}

APIRET DosWrite(HFILE handle, const void *buffer, ULONG count, PULONG moved)
{
    return TransferAtFilePointer(handle, count, moved, &Handle::canWrite, [&](const Handle &h) {
        // The write is journaled and flushed through WriteDevice before the pointer moves.
        return WriteDevice(h, h.position, buffer, count);
    }, buffer != nullptr);
}

}  // extern "C"
