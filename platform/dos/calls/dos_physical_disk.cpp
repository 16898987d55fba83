// SPDX-License-Identifier: Apache-2.0
// DosPhysicalDisk (count disks, get and free a disk handle) and DosQueryCurrentDisk.
#include <cstring>

#include "device_handles.h"
#include "device_name.h"
#include "doscalls.h"
#include "machine_state.h"
#include "no_throw.h"

using namespace dos;

namespace {

// The parameter is read as exactly three bytes: a disk digit, a colon and a NUL, e.g. "1:" plus
// its terminator. A longer name fails the NUL test below.
constexpr ULONG kDiskNameLength = 3;  // digit, ':' and NUL
// A handle travels both ways as a 16-bit value, so results and parameters need two bytes.
constexpr ULONG kHandleLength = 2;

// The count is copied through memcpy, so the caller's buffer needs no alignment. A result shorter
// than two bytes is refused before anything is written.
Status CountDisks(MachineState &machine, PVOID result, ULONG resultLength)
{
    if (!result || resultLength < sizeof(USHORT))
        return Status::Code(ERROR_INVALID_PARAMETER);
    const USHORT count = USHORT(machine.disks.size());
    std::memcpy(result, &count, sizeof count);
    return Status::Ok();
}

Status GetDiskHandle(MachineState &machine, PVOID result, ULONG resultLength, PVOID params, ULONG paramsLength)
{
    if (!result || resultLength < kHandleLength || !params || paramsLength < kDiskNameLength)
        return Status::Code(ERROR_INVALID_PARAMETER);
    // Copying just three bytes keeps ParseDeviceName from reading past the caller's buffer.
    // Requiring the last byte to be NUL hands it a terminated string.
    char name[kDiskNameLength];
    std::memcpy(name, params, sizeof name);
    DeviceName parsed;
    // Drive letters parse but are refused here; only a disk digit names a physical disk.
    if (name[kDiskNameLength - 1] != '\0' || !ParseDeviceName(name, &parsed) || !parsed.isDisk)
        return Status::Code(ERROR_INVALID_DRIVE);
    const Device *disk = machine.findDisk(parsed.name);
    if (!disk)
        return Status::Code(ERROR_INVALID_DRIVE);
    // The handle always reads and writes only when the medium is not read-only. The physical flag
    // is what FreeDiskHandle checks.
    Handle h;
    h.device = *disk;
    h.physical = true;
    h.canRead = true;
    h.canWrite = !disk->medium->readOnly;
    if (Status rc = ReopenMedium(h.device, &h.fd); rc.failed())
        return rc;
    // A zero number is taken to mean there is no room for another handle.
    const HFILE number = machine.addHandle(std::move(h));
    if (number == 0)
        return Status::Code(ERROR_NOT_ENOUGH_MEMORY);
    const USHORT value = USHORT(number);
    std::memcpy(result, &value, sizeof value);
    return Status::Ok();
}

// Only handles marked physical by GetDiskHandle can be freed here. Any other handle number gives
// ERROR_INVALID_HANDLE.
Status FreeDiskHandle(MachineState &machine, PVOID params, ULONG paramsLength)
{
    if (!params || paramsLength < kHandleLength)
        return Status::Code(ERROR_INVALID_PARAMETER);
    USHORT value = 0;
    std::memcpy(&value, params, sizeof value);
    auto it = machine.handles.find(value);
    if (it == machine.handles.end() || !it->second.physical)
        return Status::Code(ERROR_INVALID_HANDLE);
    machine.closeHandle(value);
    return Status::Ok();
}

}  // namespace

extern "C" {

APIRET DosPhysicalDisk(ULONG function, PVOID result, ULONG resultLength, PVOID params, ULONG paramsLength)
{
    return NoThrow([&]() -> APIRET {
        MachineState &machine = Machine();
        // The machine mutex is held for the whole call, so the disk list and handle table cannot
        // change midway.
        std::lock_guard<std::mutex> guard(machine.mutex);
        switch (function) {
        case INFO_COUNT_PARTITIONABLE_DISKS: return CountDisks(machine, result, resultLength).code();
        case INFO_GETIOCTLHANDLE: return GetDiskHandle(machine, result, resultLength, params, paramsLength).code();
        case INFO_FREEIOCTLHANDLE: return FreeDiskHandle(machine, params, paramsLength).code();
        default: return ERROR_INVALID_FUNCTION;
        }
    });
}

// Bit n of the map stands for drive 'A' + n, so drives A and C give 5. The current drive is
// 1-based: 3 when C exists, else the first listed drive, else 0 when there are no drives.
APIRET DosQueryCurrentDisk(PULONG driveNumber, PULONG driveMap)
{
    return NoThrow([&]() -> APIRET {
        if (!driveNumber || !driveMap)
            return ERROR_INVALID_PARAMETER;
        MachineState &machine = Machine();
        std::lock_guard<std::mutex> guard(machine.mutex);
        ULONG map = 0;
        for (const Device &d : machine.drives)
            map |= 1u << (d.name - 'A');
        ULONG current = 0;
        if (machine.findDrive('C'))
            current = 3;
        else if (!machine.drives.empty())
            current = ULONG(machine.drives.front().name - 'A' + 1);
        *driveNumber = current;
        *driveMap = map;
        return NO_ERROR;
    });
}

}  // extern "C"
