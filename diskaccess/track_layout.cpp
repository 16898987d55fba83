// SPDX-License-Identifier: Apache-2.0
#include "track_layout.h"

#include "little_endian_fields.h"

namespace kelmor {

namespace {
constexpr unsigned char kConsecutiveFromOne = 1;
}  // namespace

// Entry i gets sector number i + 1 and the sector size, so a track of 63 sectors lists 1 to 63;
// the packet must already hold TrackLayoutSize(sectorsPerTrack) bytes.
void FillSectorTable(unsigned char *packet, uint32_t sectorsPerTrack)
{
    unsigned char *entry = packet + TRACK_LAYOUT_HEADER_SIZE;
    for (uint32_t i = 0; i < sectorsPerTrack; ++i, entry += kTrackTableEntrySize) {
        WriteLe16(entry + kTrackEntryNumberAt, static_cast<uint16_t>(i + 1));
        WriteLe16(entry + kTrackEntrySizeAt, static_cast<uint16_t>(kSectorSize));
    }
}

// Rewrites only the header, so the table filled once stays valid across calls; each value keeps
// its low 16 bits, and firstSector is a zero-based table index, as TransferTracks passes it.
void SetTrack(unsigned char *packet, uint32_t cylinder, uint32_t head, uint32_t firstSector,
              uint32_t sectorCount)
{
    packet[kTrackCommandAt] = kConsecutiveFromOne;
    WriteLe16(packet + kTrackHeadAt, static_cast<uint16_t>(head));
    WriteLe16(packet + kTrackCylinderAt, static_cast<uint16_t>(cylinder));
    WriteLe16(packet + kTrackFirstEntryAt, static_cast<uint16_t>(firstSector));
    WriteLe16(packet + kTrackSectorCountAt, static_cast<uint16_t>(sectorCount));
}

}  // namespace kelmor
