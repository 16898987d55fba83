// SPDX-License-Identifier: Apache-2.0
// The disk services' calls as the test executable defines them: each goes on to the
// real one in libdoscalls.so, and on the way keeps track of handles and file pointers,
// records device calls, refuses a lock, or fails a transfer that touches an injected
// fault before anything moves. Kelmor's calls reach these by symbol interposition.
#include <cstring>

#include "hook_state.h"
#include "next_definition.h"
#include "sector_size.h"
#include "track_layout_packet.h"

using namespace dostesting;

namespace {

// Selects the access-mode bits of openMode, which are compared against the read-only and
// write-only values.
constexpr ULONG kAccessMask = 0x0007;

// A tracked handle's copy, taken under the mutex.
bool FindHandle(HFILE handle, TrackedHandle *out)
{
    // Hands back a copy so the caller can use it after the mutex is released.
    HookState &hooks = Hooks();
    std::lock_guard<std::mutex> guard(hooks.mutex);
    auto it = hooks.handles.find(handle);
    if (it == hooks.handles.end())
        return false;
    *out = it->second;
    return true;
}

// Replaces any entry left under the same handle value.
void Track(HFILE handle, const TrackedHandle &tracked)
{
    HookState &hooks = Hooks();
    std::lock_guard<std::mutex> guard(hooks.mutex);
    hooks.handles[handle] = tracked;
}

void Forget(HFILE handle)
{
    HookState &hooks = Hooks();
    std::lock_guard<std::mutex> guard(hooks.mutex);
    hooks.handles.erase(handle);
}

// A fault is injected only into a transfer the machine would carry out; any other keeps
// the machine's own answer (bad handle, no right, out of bounds, ...).
APIRET ByteTransferFault(HFILE handle, ULONG count, bool write, bool haveBuffer)
{
    // The handle must be tracked and logical, the transfer must be one the handle is allowed to
    // make, there must be a buffer, and the count must be nonzero.
    TrackedHandle h;
    if (!FindHandle(handle, &h) || h.physical || !(write ? h.canWrite : h.canRead) || !haveBuffer || count == 0)
        return NO_ERROR;
    MachineDevice d;
    // A transfer that would run past the device's end is left to the machine, which answers with
    // its own error.
    if (!FindDevice(h.device, &d) || h.position + count > d.sectorCount * kSectorSize)
        return NO_ERROR;
    // Converts the byte range into the sectors it touches. Position 1000 with count 100 covers
    // sectors 1 and 2, so the count passed on is 2.
    const uint64_t first = h.position / kSectorSize;
    const uint64_t last = (h.position + count - 1) / kSectorSize;
    return InjectedFault(d, first, last - first + 1);
}

// Moves the tracked pointer by the requested count, and only after a successful transfer.
void Advance(HFILE handle, ULONG count)
{
    HookState &hooks = Hooks();
    std::lock_guard<std::mutex> guard(hooks.mutex);
    auto it = hooks.handles.find(handle);
    if (it != hooks.handles.end())
        it->second.position += count;
}

// The fault check runs before the real call, so an injected fault moves no bytes, reports 0 moved,
// and leaves the file pointer where it was.
template <typename Real>
APIRET TransferAtFilePointer(HFILE handle, ULONG count, PULONG moved, bool write, bool haveBuffer, Real real)
{
    if (APIRET fault = ByteTransferFault(handle, count, write, haveBuffer)) {
        if (moved)
            *moved = 0;
        return fault;
    }
    const APIRET rc = real();
    if (rc == NO_ERROR)
        Advance(handle, count);
    return rc;
}

// Sectors within a track are numbered from 1. With 255 heads and 63 sectors per track, cylinder 2,
// head 1, sector 1 gives (2*255+1)*63+0 = 32193. Any request the machine would reject returns 0
// here, leaving the answer to the machine.
APIRET TrackFault(const TrackedHandle &h, bool write, const void *params, ULONG paramLength, const void *data,
                  ULONG dataLength)
{
    dos::TrackRequest t;
    MachineDevice d;
    if (dos::DecodeTrackLayout(static_cast<const unsigned char *>(params), paramLength, &t) != NO_ERROR || !data ||
        dataLength < t.count * kSectorSize || !(write ? h.canWrite : h.canRead) || !FindDevice(h.device, &d))
        return NO_ERROR;
    if (d.heads == 0 || t.head >= d.heads || t.firstSector == 0 || t.firstSector - 1 + t.count > d.sectorsPerTrack)
        return NO_ERROR;
    const uint64_t rba = (uint64_t(t.cylinder) * d.heads + t.head) * d.sectorsPerTrack + t.firstSector - 1;
    if (rba + t.count > d.sectorCount)
        return NO_ERROR;
    return InjectedFault(d, rba, t.count);
}

// What the hooks answer for a device call instead of the machine: a refused lock or an
// injected fault; 0 to let the machine answer.
APIRET HookedDeviceCall(HFILE handle, ULONG category, ULONG function, const void *params, ULONG paramLength,
                        const void *data, ULONG dataLength)
{
    // Only calls in the category that matches the handle's kind are hooked: physical disk handles
    // for physical disk calls, drive handles for disk calls.
    TrackedHandle h;
    if (!FindHandle(handle, &h) || category != (h.physical ? IOCTL_PHYSICALDISK : IOCTL_DISK))
        return NO_ERROR;
    if (function == DSK_LOCKDRIVE) {
        HookState &hooks = Hooks();
        std::lock_guard<std::mutex> guard(hooks.mutex);
        if (!hooks.refuseNextLock)
            return NO_ERROR;
        // The refusal is one-shot: it is cleared as it is used, so the next lock goes through.
        hooks.refuseNextLock = false;
        return ERROR_DRIVE_LOCKED;
    }
    if (function == DSK_READTRACK || function == DSK_WRITETRACK)
        return TrackFault(h, function == DSK_WRITETRACK, params, paramLength, data, dataLength);
    return NO_ERROR;
}

// Nothing is kept unless recording is on. The parameter bytes are copied here, paramLengthMax of
// them.
void Record(HFILE handle, ULONG category, ULONG function, const void *params, ULONG paramLengthMax, const void *data,
            ULONG dataLengthMax, APIRET result)
{
    HookState &hooks = Hooks();
    std::lock_guard<std::mutex> guard(hooks.mutex);
    if (!hooks.recording)
        return;
    RecordedDeviceCall call{handle, category, function, {}, data, dataLengthMax, result};
    if (params) {
        const auto *bytes = static_cast<const unsigned char *>(params);
        call.params.assign(bytes, bytes + paramLengthMax);
    }
    hooks.recorded.push_back(std::move(call));
}

}  // namespace

// The handle is tracked only once the real open succeeds, named by the first character of the
// name. A read-write open can both read and write, and the file pointer starts at 0.
DOSTESTING_INTERPOSED APIRET DosOpen(PCSZ name, PHFILE handle, PULONG action, ULONG size, ULONG attribute,
                                     ULONG openFlags, ULONG openMode, PVOID extendedAttributes)
{
    static auto *real = NextDefinition<decltype(DosOpen)>("DosOpen");
    const APIRET rc = real(name, handle, action, size, attribute, openFlags, openMode, extendedAttributes);
    if (rc == NO_ERROR) {
        TrackedHandle h;
        h.device = name[0];
        h.canRead = (openMode & kAccessMask) != OPEN_ACCESS_WRITEONLY;
        h.canWrite = (openMode & kAccessMask) != OPEN_ACCESS_READONLY;
        Track(*handle, h);
    }
    return rc;
}

// A failed close keeps the handle tracked, because the machine still holds it.
DOSTESTING_INTERPOSED APIRET DosClose(HFILE handle)
{
    static auto *real = NextDefinition<decltype(DosClose)>("DosClose");
    const APIRET rc = real(handle);
    if (rc == NO_ERROR)
        Forget(handle);
    return rc;
}

// The real call always gets a local position, so the tracked pointer stays current even when the
// caller passes no newPosition.
DOSTESTING_INTERPOSED APIRET DosSetFilePtr(HFILE handle, LONG offset, ULONG method, PULONG newPosition)
{
    static auto *real = NextDefinition<decltype(DosSetFilePtr)>("DosSetFilePtr");
    ULONG position = 0;
    const APIRET rc = real(handle, offset, method, &position);
    if (rc == NO_ERROR) {
        HookState &hooks = Hooks();
        std::lock_guard<std::mutex> guard(hooks.mutex);
        auto it = hooks.handles.find(handle);
        if (it != hooks.handles.end())
            it->second.position = position;
        if (newPosition)
            *newPosition = position;
    }
    return rc;
}

// A null buffer turns off fault injection, so the real call gives its own answer.
DOSTESTING_INTERPOSED APIRET DosRead(HFILE handle, PVOID buffer, ULONG count, PULONG moved)
{
    static auto *real = NextDefinition<decltype(DosRead)>("DosRead");
    return TransferAtFilePointer(handle, count, moved, false, buffer != nullptr,
                                 [&] { return real(handle, buffer, count, moved); });
}

DOSTESTING_INTERPOSED APIRET DosWrite(HFILE handle, const void *buffer, ULONG count, PULONG moved)
{
    static auto *real = NextDefinition<decltype(DosWrite)>("DosWrite");
    return TransferAtFilePointer(handle, count, moved, true, buffer != nullptr,
                                 [&] { return real(handle, buffer, count, moved); });
}

// When the hook answers, the real call never runs. Every call is recorded with its final result,
// refused locks and injected faults included.
DOSTESTING_INTERPOSED APIRET DosDevIOCtl(HFILE handle, ULONG category, ULONG function, PVOID params,
                                         ULONG paramLengthMax, PULONG paramLength, PVOID data, ULONG dataLengthMax,
                                         PULONG dataLength)
{
    static auto *real = NextDefinition<decltype(DosDevIOCtl)>("DosDevIOCtl");
    APIRET rc = HookedDeviceCall(handle, category, function, params, paramLengthMax, data, dataLengthMax);
    if (rc == NO_ERROR)
        rc = real(handle, category, function, params, paramLengthMax, paramLength, data, dataLengthMax, dataLength);
    Record(handle, category, function, params, paramLengthMax, data, dataLengthMax, rc);
    return rc;
}

// For a handle request, the handle number is read from result and the disk character from params.
// Writing is allowed only when the device is found and is not read-only. For a release, the handle
// number is read from params.
DOSTESTING_INTERPOSED APIRET DosPhysicalDisk(ULONG function, PVOID result, ULONG resultLength, PVOID params,
                                             ULONG paramsLength)
{
    static auto *real = NextDefinition<decltype(DosPhysicalDisk)>("DosPhysicalDisk");
    const APIRET rc = real(function, result, resultLength, params, paramsLength);
    if (rc != NO_ERROR)
        return rc;
    USHORT number = 0;
    if (function == INFO_GETIOCTLHANDLE) {
        std::memcpy(&number, result, sizeof number);
        TrackedHandle h;
        h.device = static_cast<const char *>(params)[0];
        h.physical = true;
        MachineDevice d;
        h.canRead = true;
        h.canWrite = FindDevice(h.device, &d) && !d.readOnly;
        Track(number, h);
    } else if (function == INFO_FREEIOCTLHANDLE) {
        std::memcpy(&number, params, sizeof number);
        Forget(number);
    }
    return rc;
}

// Detaching ends every handle and medium, and with them the hooks set on them.
DOSTESTING_INTERPOSED void MachineReset(void)
{
    // The machine is reset first, then the hook state. exitAfterJournal, rangeLockOffset and
    // beforeRangeLock are left as they are.
    static auto *real = NextDefinition<decltype(MachineReset)>("MachineReset");
    real();
    HookState &hooks = Hooks();
    std::lock_guard<std::mutex> guard(hooks.mutex);
    hooks.handles.clear();
    hooks.faults.clear();
    hooks.refuseNextLock = false;
    hooks.recording = false;
    hooks.recorded.clear();
}
