// SPDX-License-Identifier: Apache-2.0
#include "block_matcher.h"

#include <algorithm>
#include <utility>

namespace disksearch {

ForwardMatcher::ForwardMatcher(BytePattern pattern, std::uint64_t start)
    : scanner_(std::move(pattern)), start_(start)
{
}

std::optional<std::uint64_t> ForwardMatcher::Feed(const Block &block)
{
    const std::size_t keep = scanner_.Size() - 1;
    if (keptEnd_ != block.offset)
        kept_.clear();

    // Matches starting in the kept bytes come first; only the seam is copied, and not at
    // all once the start lies in the block (a run going on past its hits there).
    if (!kept_.empty() && start_ < block.offset) {
        const std::size_t head = std::min(keep, block.size);
        seam_.assign(kept_.begin(), kept_.end());
        seam_.insert(seam_.end(), block.data, block.data + head);
        const std::uint64_t seamOffset = block.offset - kept_.size();
        const std::uint64_t from = start_ > seamOffset ? start_ - seamOffset : 0;
        const std::size_t hit = scanner_.FindFirst(seam_.data(), seam_.size(), from);
        if (hit < kept_.size())
            return seamOffset + hit;
    }

    const std::uint64_t from = start_ > block.offset ? start_ - block.offset : 0;
    if (from < block.size) {
        const std::size_t hit = scanner_.FindFirst(block.data, block.size, from);
        if (hit != PatternScanner::kNotFound)
            return block.offset + hit;
    }

    // Keep the last bytes of what was seen so far, for a match that ends in the next block.
    kept_.insert(kept_.end(), block.data + (block.size - std::min(keep, block.size)),
                 block.data + block.size);
    if (kept_.size() > keep)
        kept_.erase(kept_.begin(), kept_.end() - static_cast<std::ptrdiff_t>(keep));
    keptEnd_ = block.offset + block.size;
    return std::nullopt;
}

}  // namespace disksearch
