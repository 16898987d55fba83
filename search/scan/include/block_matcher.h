// SPDX-License-Identifier: Apache-2.0
// Finding a pattern in a stream of blocks (e.g. 4 MiB reads of a disk) without copying
// them: each matcher keeps only the pattern's length minus one bytes of the block before,
// so matches across a block boundary are found.
//
// Blocks come in order, each adjoining the one before (forward: the next one; backward:
// the one in front). A block that does not adjoin drops what was kept. A hit does not
// consume its block: to go on to the next (or previous) match, resume past the hit and
// feed the same block again.
#ifndef TARVIN_BLOCK_MATCHER_H
#define TARVIN_BLOCK_MATCHER_H

#include "pattern_scanner.h"
#include "byte_pattern.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace disksearch {

struct Block {
    const std::uint8_t *data;
    std::size_t size;
    std::uint64_t offset;  // absolute offset of data[0]
};

// The first match starting at or after `start`, blocks fed in increasing order.
class ForwardMatcher {
public:
    ForwardMatcher(BytePattern pattern, std::uint64_t start);

    std::optional<std::uint64_t> Feed(const Block &block);
    void ResumeAt(std::uint64_t start) { start_ = start; }

private:
    PatternScanner scanner_;
    std::uint64_t start_;
    std::vector<std::uint8_t> kept_;  // the bytes just before keptEnd_
    std::uint64_t keptEnd_ = 0;
    std::vector<std::uint8_t> seam_;  // kept_ and the head of the block after them
};

// The last match starting before `end`, blocks fed in decreasing order. A match may reach
// past end: the first block fed should reach FirstBlockEnd() (or the end of the disk).
class BackwardMatcher {
public:
    BackwardMatcher(BytePattern pattern, std::uint64_t end);

    std::optional<std::uint64_t> Feed(const Block &block);
    void ResumeBefore(std::uint64_t end) { end_ = end; }
    std::uint64_t FirstBlockEnd() const;

private:
    PatternScanner scanner_;
    std::uint64_t end_;
    std::vector<std::uint8_t> kept_;  // the bytes from keptBegin_ on
    std::uint64_t keptBegin_ = 0;
    std::vector<std::uint8_t> seam_;  // the tail of the block and kept_ after it
};

}  // namespace disksearch

#endif
