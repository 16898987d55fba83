#include "kelmor_handles.h"

#include "kelmor_device_names.h"

namespace kelmor {

APIRET OpenDrive(char letter, ULONG openMode, HFILE *drive)
{
    DeviceName name = MakeDeviceName(letter);
    ULONG action = 0;
    return DosOpen(name.text, drive, &action, 0, 0, OPEN_ACTION_OPEN_IF_EXISTS, openMode, nullptr);
}

void CloseDrive(HFILE drive)
{
    DosClose(drive);
}

APIRET OpenDisk(char digit, USHORT *disk)
{
    DeviceName name = MakeDeviceName(digit);
    return DosPhysicalDisk(INFO_GETIOCTLHANDLE, disk, sizeof *disk, name.text, sizeof name.text);
}

void ReleaseDisk(USHORT disk)
{
    DosPhysicalDisk(INFO_FREEIOCTLHANDLE, nullptr, 0, &disk, sizeof disk);
}

}  // namespace kelmor
