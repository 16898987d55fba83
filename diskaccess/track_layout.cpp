#include "track_layout.h"

#include "little_endian.h"

namespace kelmor {

namespace {
constexpr int kCommand = 0;
constexpr int kHead = 1;
constexpr int kCylinder = 3;
constexpr int kFirstSector = 5;
constexpr int kSectorCount = 7;
constexpr unsigned char kConsecutiveFromOne = 1;
}  // namespace

void FillSectorTable(unsigned char *packet, uint32_t sectorsPerTrack)
{
    unsigned char *entry = packet + kTrackLayoutHeaderSize;
    for (uint32_t i = 0; i < sectorsPerTrack; ++i, entry += kTrackLayoutEntrySize) {
        WriteLe16(entry, static_cast<uint16_t>(i + 1));
        WriteLe16(entry + 2, static_cast<uint16_t>(kSectorSize));
    }
}

void SetTrack(unsigned char *packet, uint32_t cylinder, uint32_t head, uint32_t firstSector,
              uint32_t sectorCount)
{
    packet[kCommand] = kConsecutiveFromOne;
    WriteLe16(packet + kHead, static_cast<uint16_t>(head));
    WriteLe16(packet + kCylinder, static_cast<uint16_t>(cylinder));
    WriteLe16(packet + kFirstSector, static_cast<uint16_t>(firstSector));
    WriteLe16(packet + kSectorCount, static_cast<uint16_t>(sectorCount));
}

}  // namespace kelmor
