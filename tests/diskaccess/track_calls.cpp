// SPDX-License-Identifier: Apache-2.0
#include "track_calls.h"

namespace kelmortest {

namespace {

// Combines two bytes little-endian, so bytes {0x34, 0x12} at `at` give 0x1234. `at()` throws
// std::out_of_range when `at + 1` lies past the end rather than reading beyond the vector.
uint32_t Le16(const std::vector<unsigned char> &bytes, std::size_t at)
{
    return bytes.at(at) | (bytes.at(at + 1) << 8);
}

// Only the codes 0x64 and 0x44 pass this filter; every other recorded function is dropped by
// RecordedTrackCalls.
bool IsTrackFunction(ULONG function)
{
    return function == 0x64 || function == 0x44;
}

}  // namespace

std::vector<TrackCall> RecordedTrackCalls()
{
    std::vector<TrackCall> calls;
    for (const RecordedDeviceCall &call : MachineTestRecordedCalls()) {
        if (!IsTrackFunction(call.function))
            continue;
        // The header fields come from the parameter bytes at offsets 1, 3, 5 and 7, filling head,
        // cylinder, first sector and sector count in that order. A call whose params are shorter
        // than 9 bytes makes Le16 throw.
        calls.push_back(TrackCall{call.category, call.function, Le16(call.params, 1),
                                  Le16(call.params, 3), Le16(call.params, 5), Le16(call.params, 7),
                                  call.params, call.data, call.dataLength, call.result});
    }
    return calls;
}

std::vector<ULONG> RecordedFunctions()
{
    std::vector<ULONG> functions;
    for (const RecordedDeviceCall &call : MachineTestRecordedCalls())
        functions.push_back(call.function);
    return functions;
}

bool PacketTableIsConsecutive(const std::vector<unsigned char> &packet, uint32_t sectorsPerTrack)
{
    // A packet is a 9-byte header plus 4 bytes per sector, so 63 sectors need 9 + 252 = 261 bytes.
    // The product is taken in size_t, and the first byte must be 1.
    if (packet.size() != 9 + 4 * std::size_t{sectorsPerTrack} || packet[0] != 1)
        return false;
    for (uint32_t i = 0; i < sectorsPerTrack; ++i) {
        // Entry i holds its sector number at 9 + 4i and its size at 11 + 4i, and these must be i +
        // 1 and 512. With sectorsPerTrack 0, any 9-byte packet starting with 1 passes.
        if (Le16(packet, 9 + 4 * i) != i + 1 || Le16(packet, 11 + 4 * i) != 512)
            return false;
    }
    return true;
}

}  // namespace kelmortest
