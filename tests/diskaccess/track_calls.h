// SPDX-License-Identifier: Apache-2.0
// Reading back the track calls a run made, through the machine's recording hook.
#ifndef KELMOR_TEST_TRACK_CALLS_H
#define KELMOR_TEST_TRACK_CALLS_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "machine_testing.h"

namespace kelmortest {

// The header of a track packet, and what the call was given besides.
struct TrackCall {
    ULONG category;
    ULONG function;
    uint32_t head, cylinder, firstSector, sectorCount;
    std::vector<unsigned char> packet;
    const void *data;
    ULONG dataLength;
    APIRET result;
};

// The read-track and write-track calls since recording started, in call order.
std::vector<TrackCall> RecordedTrackCalls();
// The functions of every recorded call, in call order (0x63, lock, tracks, unlock...).
std::vector<ULONG> RecordedFunctions();

// True when the packet's table lists sectors 1..sectorsPerTrack of 512 bytes each.
bool PacketTableIsConsecutive(const std::vector<unsigned char> &packet, uint32_t sectorsPerTrack);

}  // namespace kelmortest

#endif
