#include "device_geometry.h"

#include "device_parameter_layout.h"
#include "little_endian_fields.h"

namespace kelmor {

namespace {

// Parameter packet 0: the device's recommended parameters, not those of a medium in it.
APIRET GetDeviceParameters(HFILE handle, ULONG category, unsigned char *record, ULONG recordSize)
{
    unsigned char command = 0;
    ULONG paramLength = sizeof command;
    ULONG dataLength = recordSize;
    return DosDevIOCtl(handle, category, DSK_GETDEVICEPARAMS, &command, sizeof command,
                       &paramLength, record, recordSize, &dataLength);
}

}  // namespace

APIRET QueryLogicalGeometry(HFILE drive, DiskGeometry *geometry, uint32_t *hiddenSectors,
                            uint32_t *totalSectors)
{
    unsigned char record[BIOS_PARAMETER_BLOCK_SIZE] = {};
    APIRET rc = GetDeviceParameters(drive, IOCTL_DISK, record, sizeof record);
    if (rc != NO_ERROR)
        return rc;
    geometry->cylinders = ReadLe16(record + kDriveCylindersAt);
    geometry->heads = ReadLe16(record + kDriveHeadsAt);
    geometry->sectorsPerTrack = ReadLe16(record + kDriveSectorsPerTrackAt);
    *hiddenSectors = ReadLe32(record + kDriveHiddenSectorsAt);
    // As in a boot sector: the 16-bit count, or 0 when the size needs the 32-bit one.
    uint32_t small = ReadLe16(record + kDriveTotalSectors16At);
    *totalSectors = small != 0 ? small : ReadLe32(record + kDriveTotalSectors32At);
    return NO_ERROR;
}

APIRET QueryPhysicalGeometry(USHORT disk, DiskGeometry *geometry, uint32_t *totalSectors)
{
    unsigned char record[DEVICE_PARAMETER_BLOCK_SIZE] = {};
    APIRET rc = GetDeviceParameters(disk, IOCTL_PHYSICALDISK, record, sizeof record);
    if (rc != NO_ERROR)
        return rc;
    geometry->cylinders = ReadLe16(record + kDiskCylindersAt);
    geometry->heads = ReadLe16(record + kDiskHeadsAt);
    geometry->sectorsPerTrack = ReadLe16(record + kDiskSectorsPerTrackAt);
    *totalSectors = ReadLe32(record + kDiskTotalSectorsAt);
    return NO_ERROR;
}

APIRET CheckGeometryUsable(const DiskGeometry &geometry)
{
    if (geometry.heads == 0 || geometry.sectorsPerTrack == 0)
        return ERROR_INVALID_PARAMETER;
    return NO_ERROR;
}

}  // namespace kelmor
