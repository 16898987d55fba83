// SPDX-License-Identifier: Apache-2.0
#include "machine_block_source.h"

#include <algorithm>
#include <vector>

namespace {

constexpr uint64_t kSector = 512;

}  // namespace

MachineBlockSource::MachineBlockSource(MachineReader *reader, uint64_t sectorCount)
    : reader_(reader), sectorCount_(sectorCount)
{
}

disksearch::BlockSource MachineBlockSource::Source()
{
    return {sectorCount_ * kSector,
            [this](uint64_t offset, size_t length, uint8_t *buffer) { return Read(offset, length, buffer); }};
}

// The search reads whole sectors: its source's size is whole sectors and it plans its
// reads on sector boundaries.
disksearch::ReadOutcome MachineBlockSource::Read(uint64_t offset, size_t length, uint8_t *buffer)
{
    const uint64_t sector = offset / kSector;
    const uint64_t count = length / kSector;
    uint32_t unreadable = 0;
    const uint32_t failure = MachineReadSectors(reader_, sector, uint32_t(count), buffer, &unreadable);
    if (failure != 0)
        return {failure, 0};
    if (unreadable != 0)
        unreadable -= std::min(unreadable, UnreadableAlreadyCounted(sector, count));
    if (readBegin_ == readEnd_) {
        readBegin_ = sector;
        readEnd_ = sector + count;
    } else {
        readBegin_ = std::min(readBegin_, sector);
        readEnd_ = std::max(readEnd_, sector + count);
    }
    unreadable_ += unreadable;
    return {0, unreadable};
}

// Only a read with unreadable sectors asks again, for the part read before.
uint32_t MachineBlockSource::UnreadableAlreadyCounted(uint64_t sector, uint64_t count)
{
    const uint64_t begin = std::max(sector, readBegin_);
    const uint64_t end = std::min(sector + count, readEnd_);
    if (begin >= end)
        return 0;
    std::vector<uint8_t> scratch((end - begin) * kSector);
    uint32_t unreadable = 0;
    MachineReadSectors(reader_, begin, uint32_t(end - begin), scratch.data(), &unreadable);
    return unreadable;
}
