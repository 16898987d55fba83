// SPDX-License-Identifier: Apache-2.0
// Where a disk's heads and sectors per track come from, and its cylinder count.
#ifndef TARVIN_DISK_GEOMETRY_H
#define TARVIN_DISK_GEOMETRY_H

#include <cstdint>

namespace dos {

struct TrackGeometry {
    uint32_t heads = 0;
    uint32_t sectorsPerTrack = 0;
};

// The geometry that every CHS address of the MBR's four entries agrees with; addresses
// clamped at cylinder 1023 agree with any geometry that puts them beyond it. False when
// the table holds no usable CHS values or no geometry fits them all.
bool GeometryFromPartitionTable(const unsigned char *mbr, TrackGeometry *geometry);

// The BIOS LBA-assist translation: 63 sectors per track, heads by disk size.
TrackGeometry LbaAssistGeometry(uint64_t sectors);

// Whole cylinders in `sectors`, capped at 65535; 0 for an unusable geometry.
uint32_t CylinderCount(uint64_t sectors, uint32_t heads, uint32_t sectorsPerTrack);

}  // namespace dos

#endif
