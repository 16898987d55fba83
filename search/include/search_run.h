// SPDX-License-Identifier: Apache-2.0
// Searching a whole medium for a pattern: a reader thread fills a few large blocks in the
// search's direction while the calling thread matches the block before, so reading and
// matching overlap and memory stays at a few blocks whatever the medium's size.
#ifndef TARVIN_SEARCH_RUN_H
#define TARVIN_SEARCH_RUN_H

#include "search_pattern.h"

#include <atomic>
#include <chrono>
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

enum class RunEnd { Found, NotFound, Cancelled, SourceFailed };

struct RunResult {
    RunEnd end = RunEnd::NotFound;
    std::uint64_t hit = 0;      // offset of the match when Found
    std::uint32_t failure = 0;  // the source's error code when SourceFailed
    std::uint64_t unreadableSectors = 0;  // in the blocks matched
};

// Searches source for the request from the calling thread; progress is called from it
// too. Setting cancel from any thread ends the run within one block.
RunResult RunSearch(const BlockSource &source, const SearchRequest &request,
                    const std::atomic<bool> &cancel, const ProgressCallback &progress,
                    const RunOptions &options = {});

}  // namespace disksearch

#endif
