// SPDX-License-Identifier: Apache-2.0
// Where the file systems read from: a count of 512-byte sectors and a read of some of
// them, 0 or an error code. The machine's reader of a drive or disk is one.
#ifndef TARVIN_SECTOR_SOURCE_H
#define TARVIN_SECTOR_SOURCE_H

#include <cstdint>
#include <functional>

namespace filesystems {

struct SectorSource {
    uint64_t sectorCount = 0;
    std::function<uint32_t(uint64_t sector, uint32_t count, uint8_t *buffer)> read;
};

}  // namespace filesystems

#endif
