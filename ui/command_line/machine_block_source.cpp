// SPDX-License-Identifier: Apache-2.0
#include "machine_block_source.h"

#include "sector_size.h"

// The search reads whole sectors: its source's size is whole sectors and it plans its
// reads on sector boundaries.
disksearch::BlockSource MachineBlockSource(MachineReader *reader, uint64_t sectorCount)
{
    return {sectorCount * kSectorSize, [reader](uint64_t offset, size_t length, uint8_t *buffer) {
                uint32_t unreadable = 0;
                const uint32_t failure = MachineReadSectors(reader, offset / kSectorSize,
                                                            uint32_t(length / kSectorSize), buffer, &unreadable);
                return disksearch::ReadOutcome{failure, failure == 0 ? unreadable : 0};
            }};
}
