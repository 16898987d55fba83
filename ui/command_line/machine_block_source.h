// SPDX-License-Identifier: Apache-2.0
// A drive or disk of the machine as a search's source of bytes. A search that goes on
// after a hit reads some sectors again; each unreadable one is still counted once.
#ifndef TARVIN_MACHINE_BLOCK_SOURCE_H
#define TARVIN_MACHINE_BLOCK_SOURCE_H

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "machine_read.h"
#include "search_run.h"

class MachineBlockSource {
public:
    MachineBlockSource(MachineReader *reader, uint64_t sectorCount);

    // Valid while this lives.
    disksearch::BlockSource Source();
    // Unreadable sectors met so far, zero-filled for the search.
    uint64_t UnreadableSectors() const { return unreadable_; }

private:
    disksearch::ReadOutcome Read(uint64_t offset, size_t length, uint8_t *buffer);

    MachineReader *reader_;
    uint64_t sectorCount_;
    // The sectors read so far: the reads of one search after another adjoin or overlap.
    uint64_t readBegin_ = 0;
    uint64_t readEnd_ = 0;
    std::atomic<uint64_t> unreadable_{0};
};

#endif
