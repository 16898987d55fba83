// SPDX-License-Identifier: Apache-2.0
#include "device_geometry.h"

#include "device_parameter_layout.h"
#include "little_endian_fields.h"

namespace kelmor {

namespace {

// Parameter packet 0: the device's recommended parameters, not those of a medium in it.
APIRET GetDeviceParameters(HFILE handle, ULONG category, unsigned char *record, ULONG recordSize)
{
    // Command byte 0 asks for parameter packet 0; both lengths are in-out, so they are set before
    // the call and not read back.
    unsigned char command = 0;
    ULONG paramLength = sizeof command;
    ULONG dataLength = recordSize;
    return DosDevIOCtl(handle, category, DSK_GETDEVICEPARAMS, &command, sizeof command,
                       &paramLength, record, recordSize, &dataLength);
}

APIRET QueryDriveParameters(HFILE drive, DeviceParameters *p)
{
    // Zero-filled, so any byte the service leaves untouched reads as 0.
    unsigned char record[BIOS_PARAMETER_BLOCK_SIZE] = {};
    APIRET rc = GetDeviceParameters(drive, IOCTL_DISK, record, sizeof record);
    if (rc != NO_ERROR)
        return rc;
    p->geometry.cylinders = ReadLe16(record + kDriveCylindersAt);
    p->geometry.heads = ReadLe16(record + kDriveHeadsAt);
    p->geometry.sectorsPerTrack = ReadLe16(record + kDriveSectorsPerTrackAt);
    p->hiddenSectors = ReadLe32(record + kDriveHiddenSectorsAt);
    // A nonzero byte here means the drive starts past 32 bits; the conversions then refuse it
    // before hiddenSectors is used.
    p->hiddenSectorsFit = record[kDriveStartBeyond32BitsAt] == 0;
    // As in a boot sector: the 16-bit count, or 0 when the size needs the 32-bit one.
    uint32_t small = ReadLe16(record + kDriveTotalSectors16At);
    // A 16-bit count of 2880 is taken as it stands; a 0 there sends the size to the 32-bit field,
    // e.g. 4194304.
    p->totalSectors = small != 0 ? small : ReadLe32(record + kDriveTotalSectors32At);
    return NO_ERROR;
}

APIRET QueryDiskParameters(HFILE disk, DeviceParameters *p)
{
    unsigned char record[DEVICE_PARAMETER_BLOCK_SIZE] = {};
    APIRET rc = GetDeviceParameters(disk, IOCTL_PHYSICALDISK, record, sizeof record);
    if (rc != NO_ERROR)
        return rc;
    p->geometry.cylinders = ReadLe16(record + kDiskCylindersAt);
    p->geometry.heads = ReadLe16(record + kDiskHeadsAt);
    p->geometry.sectorsPerTrack = ReadLe16(record + kDiskSectorsPerTrackAt);
    // A physical disk is addressed from its own sector 0, so it has no hidden sectors and its
    // start always fits.
    p->hiddenSectors = 0;
    p->hiddenSectorsFit = true;
    p->totalSectors = ReadLe32(record + kDiskTotalSectorsAt);
    return NO_ERROR;
}

}  // namespace

APIRET QueryDeviceParameters(const OpenDevice &device, DeviceParameters *parameters)
{
    // The device's kind picks both the IOCtl category and the record layout that is read.
    return device.isDisk() ? QueryDiskParameters(device.handle(), parameters)
                           : QueryDriveParameters(device.handle(), parameters);
}

APIRET CheckGeometryUsable(const DiskGeometry &geometry)
{
    // Cylinders go unchecked: RBAToCHS divides only by heads and sectors per track.
    if (geometry.heads == 0 || geometry.sectorsPerTrack == 0)
        return ERROR_INVALID_PARAMETER;
    return NO_ERROR;
}

}  // namespace kelmor
