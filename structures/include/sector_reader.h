// SPDX-License-Identifier: Apache-2.0
// How the decoders ask for more of a disk or volume: whoever calls them reads.
#ifndef TARVIN_SECTOR_READER_H
#define TARVIN_SECTOR_READER_H

#include <cstdint>
#include <functional>

namespace structures {

// Reads `count` 512-byte sectors from sector `first` into `buffer`; false when it cannot
// (past the end, or the medium fails). No call asks for more than 1 MiB.
using SectorReader = std::function<bool(uint64_t first, uint32_t count, unsigned char *buffer)>;

}  // namespace structures

#endif
