// SPDX-License-Identifier: Apache-2.0
#include "kelmor_handles.h"

#include "kelmor_device_names.h"

namespace kelmor {

namespace {

APIRET OpenDrive(char letter, ULONG openMode, HFILE *drive)
{
    DeviceName name = MakeDeviceName(letter);
    ULONG action = 0;
    // Open-if-exists only, so a missing drive fails instead of being created; the sharing bits of
    // openMode decide who else gets in.
    return DosOpen(name.text, drive, &action, 0, 0, OPEN_ACTION_OPEN_IF_EXISTS, openMode, nullptr);
}

APIRET OpenDisk(char digit, HFILE *disk)
{
    DeviceName name = MakeDeviceName(digit);
    USHORT handle = 0;
    // The service returns a 16-bit handle, widened into the HFILE the library passes around.
    const APIRET rc = DosPhysicalDisk(INFO_GETIOCTLHANDLE, &handle, sizeof handle, name.text, sizeof name.text);
    *disk = handle;
    return rc;
}

void ReleaseDisk(HFILE disk)
{
    USHORT handle = static_cast<USHORT>(disk);
    DosPhysicalDisk(INFO_FREEIOCTLHANDLE, nullptr, 0, &handle, sizeof handle);
}

}  // namespace

OpenDevice::OpenDevice(const DeviceRequest &request)
    : disk_(request.disk),
      openResult_(request.disk ? OpenDisk(request.name, &handle_) : OpenDrive(request.name, request.openMode, &handle_))
{
}

OpenDevice::~OpenDevice()
{
    // A failed open left no handle to give back.
    if (openResult_ != NO_ERROR)
        return;
    if (disk_)
        ReleaseDisk(handle_);
    else
        DosClose(handle_);
}

}  // namespace kelmor
