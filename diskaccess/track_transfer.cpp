#include "track_transfer.h"

#include <cstdlib>

#include "addressing.h"
#include "track_layout.h"

namespace kelmor {

APIRET CheckTrackRun(const DiskGeometry &geometry, uint32_t totalSectors, uint32_t startRba,
                     uint32_t count)
{
    APIRET rc = CheckGeometryUsable(geometry);
    if (rc != NO_ERROR)
        return rc;
    // In 64 bits: a run near 2^32 must not wrap round to a small end.
    if (static_cast<uint64_t>(startRba) + count > totalSectors)
        return ERROR_SECTOR_NOT_FOUND;
    // Inside the device, so the last sector's RBA fits 32 bits.
    ChsAddress end = RBAToCHS(startRba + count - 1, geometry);
    if (end.cylinder > kLargestTrackField)
        return ERROR_SECTOR_NOT_FOUND;
    return NO_ERROR;
}

APIRET TransferTracks(HFILE handle, ULONG category, ULONG function, uint32_t startRba,
                      uint32_t count, const DiskGeometry &geometry, unsigned char *buffer)
{
    const uint32_t spt = geometry.sectorsPerTrack;
    const ULONG packetSize = TrackLayoutSize(spt);
    auto *packet = static_cast<unsigned char *>(std::malloc(packetSize));
    if (packet == nullptr)
        return ERROR_NOT_ENOUGH_MEMORY;
    FillSectorTable(packet, spt);

    const ChsAddress start = RBAToCHS(startRba, geometry);
    const ChsAddress end = RBAToCHS(startRba + count - 1, geometry);
    unsigned char *position = buffer;
    for (uint32_t c = start.cylinder; c <= end.cylinder; ++c) {
        for (uint32_t h = 0; h < geometry.heads; ++h) {
            if ((c == start.cylinder && h < start.head) || (c == end.cylinder && h > end.head))
                continue;
            uint32_t first = 0;
            uint32_t sectors = spt;
            if (c == start.cylinder && h == start.head) {
                first = start.sector - 1;
                sectors = spt - (start.sector - 1);
            }
            if (c == end.cylinder && h == end.head)
                sectors = sectors + end.sector - spt;
            SetTrack(packet, c, h, first, sectors);

            ULONG paramLength = packetSize;
            ULONG dataLength = sectors * kSectorSize;
            APIRET rc = DosDevIOCtl(handle, category, function, packet, packetSize, &paramLength,
                                    position, sectors * kSectorSize, &dataLength);
            if (rc != NO_ERROR) {
                std::free(packet);
                return rc;
            }
            position += sectors * kSectorSize;
        }
    }
    std::free(packet);
    return NO_ERROR;
}

}  // namespace kelmor
