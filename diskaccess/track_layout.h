// SPDX-License-Identifier: Apache-2.0
// The parameter packet of read track (0x64) and write track (0x44); its layout is the
// disk services' (device_parameter_layout.h). The table lists every sector of a track as
// consecutive 512-byte sectors from 1.
#ifndef KELMOR_TRACK_LAYOUT_H
#define KELMOR_TRACK_LAYOUT_H

#include <cstdint>
#include "device_parameter_layout.h"
#include "doscalls.h"
#include "sector_size.h"

namespace kelmor {

// The fields are 16 bits wide: a track call names cylinders and heads up to this.
constexpr uint32_t kLargestTrackField = 0xFFFF;

constexpr ULONG TrackLayoutSize(uint32_t sectorsPerTrack)
{
    return TRACK_LAYOUT_HEADER_SIZE + kTrackTableEntrySize * sectorsPerTrack;
}
static_assert(TrackLayoutSize(63) == 261);

// The table is the same for every track of a device, so it is written once.
void FillSectorTable(unsigned char *packet, uint32_t sectorsPerTrack);
void SetTrack(unsigned char *packet, uint32_t cylinder, uint32_t head, uint32_t firstSector,
              uint32_t sectorCount);

}  // namespace kelmor

#endif
