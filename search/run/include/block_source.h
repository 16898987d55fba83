// SPDX-License-Identifier: Apache-2.0
// Where a search run gets its bytes: a medium of a known size and a read function, so
// the run knows nothing of disks, images or servers.
#ifndef TARVIN_BLOCK_SOURCE_H
#define TARVIN_BLOCK_SOURCE_H

#include <cstddef>
#include <cstdint>
#include <functional>

namespace disksearch {

// What one read gave. Unreadable sectors are already zero-filled in the buffer; a
// failure (the medium has gone, say) ends the search.
struct ReadOutcome {
    std::uint32_t failure = 0;  // the source's own error code; 0 when the bytes are there
    std::uint64_t unreadableSectors = 0;
};

// Fills buffer[0, length) with the bytes at offset. Called from the reader thread only,
// one read at a time; must not throw.
using ReadBytes = std::function<ReadOutcome(std::uint64_t offset, std::size_t length, std::uint8_t *buffer)>;

struct BlockSource {
    std::uint64_t size = 0;  // bytes
    ReadBytes read;
};

}  // namespace disksearch

#endif
