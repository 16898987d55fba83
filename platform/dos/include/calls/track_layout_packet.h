// SPDX-License-Identifier: Apache-2.0
// The track layout packet of read track (0x64) and write track (0x44) as the disk
// services read it. Header-only, so the machine's test hooks judge a packet exactly as
// the calls do.
#ifndef TARVIN_TRACK_LAYOUT_PACKET_H
#define TARVIN_TRACK_LAYOUT_PACKET_H

#include <cstddef>
#include <cstdint>

#include "device_parameter_layout.h"
#include "little_endian_fields.h"

namespace dos {

struct TrackRequest {
    uint32_t head = 0, cylinder = 0;
    uint32_t firstSector = 0;  // sector number (from 1) of the first one moved
    uint32_t count = 0;
};

// Reads the header and the table entries the call uses; 87 when the packet is too short
// for them or they are not consecutive 512-byte sectors.
inline APIRET DecodeTrackLayout(const unsigned char *packet, size_t length, TrackRequest *request)
{
    constexpr unsigned kEntrySectorSize = 512;
    if (!packet || length < TRACK_LAYOUT_HEADER_SIZE)
        return ERROR_INVALID_PARAMETER;
    TrackRequest r;
    r.head = ReadLe16(packet + kTrackHeadAt);
    r.cylinder = ReadLe16(packet + kTrackCylinderAt);
    const uint32_t firstEntry = ReadLe16(packet + kTrackFirstEntryAt);
    r.count = ReadLe16(packet + kTrackSectorCountAt);
    if (length < TRACK_LAYOUT_HEADER_SIZE + size_t(kTrackTableEntrySize) * (firstEntry + r.count))
        return ERROR_INVALID_PARAMETER;
    const unsigned char *table = packet + TRACK_LAYOUT_HEADER_SIZE + kTrackTableEntrySize * firstEntry;
    r.firstSector = r.count ? ReadLe16(table + kTrackEntryNumberAt) : 0;
    // One transfer moves the sectors, so the entries must name a consecutive run.
    for (uint32_t i = 0; i < r.count; ++i) {
        const unsigned char *entry = table + kTrackTableEntrySize * i;
        if (ReadLe16(entry + kTrackEntryNumberAt) != r.firstSector + i ||
            ReadLe16(entry + kTrackEntrySizeAt) != kEntrySectorSize)
            return ERROR_INVALID_PARAMETER;
    }
    *request = r;
    return NO_ERROR;
}

}  // namespace dos

#endif
