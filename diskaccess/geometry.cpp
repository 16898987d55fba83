#include "geometry.h"

#include "little_endian.h"

namespace kelmor {

namespace {

// BIOS parameter block as category 8 function 0x63 returns it.
constexpr ULONG kBpbSize = 42;
constexpr int kBpbTotalSectors16 = 8;
constexpr int kBpbSectorsPerTrack = 13;
constexpr int kBpbHeads = 15;
constexpr int kBpbHiddenSectors = 17;
constexpr int kBpbTotalSectors32 = 21;
constexpr int kBpbCylinders = 31;
static_assert(kBpbSize == BIOS_PARAMETER_BLOCK_SIZE);
static_assert(kBpbCylinders + 2 <= static_cast<int>(kBpbSize));

// Device parameter block as category 9 function 0x63 returns it.
constexpr ULONG kDpbSize = 16;
constexpr int kDpbCylinders = 2;
constexpr int kDpbHeads = 4;
constexpr int kDpbSectorsPerTrack = 6;
constexpr int kDpbTotalSectors = 8;
static_assert(kDpbSize == DEVICE_PARAMETER_BLOCK_SIZE);
static_assert(kDpbTotalSectors + 4 <= static_cast<int>(kDpbSize));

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
    unsigned char bpb[kBpbSize] = {};
    APIRET rc = GetDeviceParameters(drive, IOCTL_DISK, bpb, kBpbSize);
    if (rc != NO_ERROR)
        return rc;
    geometry->cylinders = ReadLe16(bpb + kBpbCylinders);
    geometry->heads = ReadLe16(bpb + kBpbHeads);
    geometry->sectorsPerTrack = ReadLe16(bpb + kBpbSectorsPerTrack);
    *hiddenSectors = ReadLe32(bpb + kBpbHiddenSectors);
    // As in a boot sector: the 16-bit count, or 0 when the size needs the 32-bit one.
    uint32_t small = ReadLe16(bpb + kBpbTotalSectors16);
    *totalSectors = small != 0 ? small : ReadLe32(bpb + kBpbTotalSectors32);
    return NO_ERROR;
}

APIRET QueryPhysicalGeometry(USHORT disk, DiskGeometry *geometry, uint32_t *totalSectors)
{
    unsigned char dpb[kDpbSize] = {};
    APIRET rc = GetDeviceParameters(disk, IOCTL_PHYSICALDISK, dpb, kDpbSize);
    if (rc != NO_ERROR)
        return rc;
    geometry->cylinders = ReadLe16(dpb + kDpbCylinders);
    geometry->heads = ReadLe16(dpb + kDpbHeads);
    geometry->sectorsPerTrack = ReadLe16(dpb + kDpbSectorsPerTrack);
    *totalSectors = ReadLe32(dpb + kDpbTotalSectors);
    return NO_ERROR;
}

APIRET CheckGeometryUsable(const DiskGeometry &geometry)
{
    if (geometry.heads == 0 || geometry.sectorsPerTrack == 0)
        return ERROR_INVALID_PARAMETER;
    return NO_ERROR;
}

}  // namespace kelmor
