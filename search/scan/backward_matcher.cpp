// SPDX-License-Identifier: Apache-2.0
#include "block_matcher.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace disksearch {

BackwardMatcher::BackwardMatcher(BytePattern pattern, std::uint64_t end)
    : scanner_(std::move(pattern)), end_(end)
{
}

std::uint64_t BackwardMatcher::FirstBlockEnd() const
{
    const std::uint64_t reach = scanner_.Size() - 1;
    const std::uint64_t most = std::numeric_limits<std::uint64_t>::max();
    return end_ > most - reach ? most : end_ + reach;
}

std::optional<std::uint64_t> BackwardMatcher::Feed(const Block &block)
{
    const std::size_t keep = scanner_.Size() - 1;
    const std::uint64_t blockEnd = block.offset + block.size;
    if (keptBegin_ != blockEnd)
        kept_.clear();

    // Matches starting in the block's tail and reaching into the kept bytes are the
    // latest; only the seam is copied, and not at all once the end lies before it.
    const std::size_t tail = std::min(keep, block.size);
    const std::uint64_t seamOffset = blockEnd - tail;
    if (!kept_.empty() && end_ > seamOffset) {
        seam_.assign(block.data + (block.size - tail), block.data + block.size);
        seam_.insert(seam_.end(), kept_.begin(), kept_.end());
        const std::uint64_t before = std::min<std::uint64_t>(end_ - seamOffset, tail);
        const std::size_t hit = scanner_.FindLast(seam_.data(), seam_.size(), before);
        if (hit != PatternScanner::kNotFound)
            return seamOffset + hit;
    }

    const std::uint64_t before =
        end_ > block.offset ? std::min<std::uint64_t>(end_ - block.offset, block.size) : 0;
    const std::size_t hit = scanner_.FindLast(block.data, block.size, before);
    if (hit != PatternScanner::kNotFound)
        return block.offset + hit;

    // Keep the first bytes of what was seen so far, for a match that starts in the block
    // in front.
    kept_.insert(kept_.begin(), block.data, block.data + std::min(keep, block.size));
    if (kept_.size() > keep)
        kept_.resize(keep);
    keptBegin_ = block.offset;
    return std::nullopt;
}

}  // namespace disksearch
