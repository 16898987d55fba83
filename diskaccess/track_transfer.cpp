// SPDX-License-Identifier: Apache-2.0
#include "track_transfer.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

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
    std::unique_ptr<unsigned char, decltype(&std::free)> packet(
        static_cast<unsigned char *>(std::malloc(packetSize)), &std::free);
    if (!packet)
        return ERROR_NOT_ENOUGH_MEMORY;
    FillSectorTable(packet.get(), spt);

    // Track by track, each call from where the run stands to the end of its track or of
    // the run; the run has passed CheckTrackRun, so every cylinder fits the packet.
    unsigned char *position = buffer;
    for (uint32_t rba = startRba, left = count; left > 0;) {
        const ChsAddress at = RBAToCHS(rba, geometry);
        const uint32_t sectors = std::min(left, spt - (at.sector - 1));
        SetTrack(packet.get(), at.cylinder, at.head, at.sector - 1, sectors);
        ULONG paramLength = packetSize;
        ULONG dataLength = sectors * kSectorSize;
        APIRET rc = DosDevIOCtl(handle, category, function, packet.get(), packetSize, &paramLength, position,
                                sectors * kSectorSize, &dataLength);
        if (rc != NO_ERROR)
            return rc;
        position += sectors * kSectorSize;
        rba += sectors;
        left -= sectors;
    }
    return NO_ERROR;
}

}  // namespace kelmor
