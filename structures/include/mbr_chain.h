// SPDX-License-Identifier: Apache-2.0
// The master boot record's four entries and the chain of extended boot records behind
// an extended partition, in absolute 512-byte sectors.
#ifndef TARVIN_MBR_CHAIN_H
#define TARVIN_MBR_CHAIN_H

#include <cstdint>
#include <vector>

#include "sector_reader.h"

namespace structures {

struct MbrPartition {
    int number = 0;         // 1-4 by slot; logical drives 5, 6, ... in chain order
    uint8_t type = 0;
    bool active = false;
    bool extended = false;  // the container of the EBR chain
    bool logical = false;
    uint64_t start = 0;     // absolute, 512-byte sectors
    uint64_t sectors = 0;
};

struct MbrChain {
    bool signatureValid = false;           // sector 0 ends in 55 AA
    std::vector<MbrPartition> partitions;  // used entries: primaries in slot order, then logicals
    std::vector<uint64_t> ebrSectors;      // where each EBR of the chain lies
    bool chainCut = false;                 // a link that loops, leaves the extended partition or cannot be read
};

// The MBR at sector 0 of a disk of `diskSectors` sectors whose table counts in `unit`
// bytes (512 or 4096). Nothing when sector 0 lacks the signature; entries that start
// at or past the disk's end are left out.
MbrChain ReadMbrChain(const SectorReader &read, uint64_t diskSectors, uint32_t unit);

}  // namespace structures

#endif
