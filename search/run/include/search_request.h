// SPDX-License-Identifier: Apache-2.0
// What a search run is asked to do and how it reports how far it got.
#ifndef TARVIN_SEARCH_REQUEST_H
#define TARVIN_SEARCH_REQUEST_H

#include "byte_pattern.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>

namespace disksearch {

enum class Direction { Forward, Backward };

struct SearchRequest {
    BytePattern pattern;  // not empty
    Direction direction = Direction::Forward;
    // Forward: the first match starting at or after from. Backward: the last match
    // starting before from; it may reach past from.
    std::uint64_t from = 0;
};

struct SearchProgress {
    std::uint64_t bytesDone = 0;
    std::uint64_t bytesTotal = 0;  // from the first block read to the medium's end or start
    double bytesPerSecond = 0;
    std::uint64_t unreadableSectors = 0;
};
using ProgressCallback = std::function<void(const SearchProgress &)>;

// The buffers a run allocates, each one block: one being read, one queued, one matched.
inline constexpr std::size_t kRunBuffers = 3;

struct RunOptions {
    std::size_t blockSize = std::size_t{4} << 20;  // rounded up to whole sectors
    // Progress is reported after a block at most this often; the first block always.
    std::chrono::milliseconds progressInterval{250};
};

}  // namespace disksearch

#endif
