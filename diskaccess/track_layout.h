// The parameter packet of read track (0x64) and write track (0x44): a header naming
// the track and the part of it to move, then a table describing every sector of a track.
//
//   byte 0       command, 1: the table lists consecutive sectors from sector 1
//   bytes 1-2    head            bytes 3-4   cylinder
//   bytes 5-6    first sector (index into the table)
//   bytes 7-8    sector count
//   bytes 9+4i   sector number of entry i (i + 1), then its size (512)
#ifndef KELMOR_TRACK_LAYOUT_H
#define KELMOR_TRACK_LAYOUT_H

#include <cstdint>
#include "doscalls.h"

namespace kelmor {

constexpr uint32_t kSectorSize = 512;
constexpr ULONG kTrackLayoutHeaderSize = 9;
constexpr ULONG kTrackLayoutEntrySize = 4;
static_assert(kTrackLayoutHeaderSize == TRACK_LAYOUT_HEADER_SIZE);

// The fields are 16 bits wide: a track call names cylinders and heads up to this.
constexpr uint32_t kLargestTrackField = 0xFFFF;

constexpr ULONG TrackLayoutSize(uint32_t sectorsPerTrack)
{
    return kTrackLayoutHeaderSize + kTrackLayoutEntrySize * sectorsPerTrack;
}
static_assert(TrackLayoutSize(63) == 261);

// The table is the same for every track of a device, so it is written once.
void FillSectorTable(unsigned char *packet, uint32_t sectorsPerTrack);
void SetTrack(unsigned char *packet, uint32_t cylinder, uint32_t head, uint32_t firstSector,
              uint32_t sectorCount);

}  // namespace kelmor

#endif
