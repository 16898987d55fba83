// SPDX-License-Identifier: Apache-2.0
#include "machine_block_source.h"

#include <algorithm>

#include "sector_size.h"

MachineBlockSource::MachineBlockSource(MachineReader *reader, uint64_t sectorCount)
    : reader_(reader), sectorCount_(sectorCount)
{
}

disksearch::BlockSource MachineBlockSource::Source()
{
    return {sectorCount_ * kSectorSize,
            [this](uint64_t offset, size_t length, uint8_t *buffer) { return Read(offset, length, buffer); }};
}

// The search reads whole sectors: its source's size is whole sectors and it plans its
// reads on sector boundaries. The part of a read that an earlier one covered is read on
// its own, so its unreadable sectors, counted then, are not counted again.
disksearch::ReadOutcome MachineBlockSource::Read(uint64_t offset, size_t length, uint8_t *buffer)
{
    const uint64_t first = offset / kSectorSize;
    const uint64_t end = first + length / kSectorSize;
    const uint64_t seenBegin = std::clamp(readBegin_, first, end);
    const uint64_t seenEnd = std::clamp(readEnd_, seenBegin, end);
    const uint64_t pieces[][2] = {{first, seenBegin}, {seenBegin, seenEnd}, {seenEnd, end}};
    uint64_t fresh = 0;
    for (const auto &[begin, stop] : pieces) {
        if (begin == stop)
            continue;
        uint32_t unreadable = 0;
        if (const uint32_t failure = MachineReadSectors(reader_, begin, uint32_t(stop - begin),
                                                        buffer + (begin - first) * kSectorSize, &unreadable))
            return {failure, 0};
        if (begin != seenBegin || stop != seenEnd)
            fresh += unreadable;
    }
    if (readBegin_ == readEnd_) {
        readBegin_ = first;
        readEnd_ = end;
    } else {
        readBegin_ = std::min(readBegin_, first);
        readEnd_ = std::max(readEnd_, end);
    }
    unreadable_ += fresh;
    return {0, fresh};
}
