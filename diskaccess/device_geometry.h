// SPDX-License-Identifier: Apache-2.0
// Device geometry as the disk services report it (function 0x63 of category 8 or 9).
#ifndef KELMOR_DEVICE_GEOMETRY_H
#define KELMOR_DEVICE_GEOMETRY_H

#include <cstdint>
#include "doscalls.h"
#include "kelmor_handles.h"

namespace kelmor {

// Each field widened from the 16-bit value the device reports.
struct DiskGeometry {
    uint32_t cylinders;
    uint32_t heads;
    uint32_t sectorsPerTrack;
};

// Besides the geometry, both records carry the device's size in sectors; the track
// functions need it to refuse a run past the end before anything moves. A disk has no
// hidden sectors.
struct DeviceParameters {
    DiskGeometry geometry;
    uint32_t hiddenSectors;
    uint32_t totalSectors;
    bool hiddenSectorsFit;  // false for a drive starting at or past sector 2^32 of its disk
};

APIRET QueryDeviceParameters(const OpenDevice &device, DeviceParameters *parameters);

// A device reporting 0 heads or 0 sectors per track cannot be addressed by CHS at all;
// 0 when usable, else ERROR_INVALID_PARAMETER.
APIRET CheckGeometryUsable(const DiskGeometry &geometry);

}  // namespace kelmor

#endif
