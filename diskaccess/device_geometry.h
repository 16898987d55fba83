// Device geometry as the disk services report it (function 0x63 of category 8 or 9).
#ifndef KELMOR_DEVICE_GEOMETRY_H
#define KELMOR_DEVICE_GEOMETRY_H

#include <cstdint>
#include "doscalls.h"

namespace kelmor {

// Each field widened from the 16-bit value the device reports.
struct DiskGeometry {
    uint32_t cylinders;
    uint32_t heads;
    uint32_t sectorsPerTrack;
};

// Besides the geometry, both records carry the device's size in sectors; the track
// functions need it to refuse a run past the end before anything moves.
APIRET QueryLogicalGeometry(HFILE drive, DiskGeometry *geometry, uint32_t *hiddenSectors,
                            uint32_t *totalSectors);
APIRET QueryPhysicalGeometry(USHORT disk, DiskGeometry *geometry, uint32_t *totalSectors);

// A device reporting 0 heads or 0 sectors per track cannot be addressed by CHS at all;
// 0 when usable, else ERROR_INVALID_PARAMETER.
APIRET CheckGeometryUsable(const DiskGeometry &geometry);

}  // namespace kelmor

#endif
