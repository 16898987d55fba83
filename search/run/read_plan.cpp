// SPDX-License-Identifier: Apache-2.0
#include "read_plan.h"

#include "sector_size.h"

#include <algorithm>

namespace disksearch {

namespace {

std::uint64_t RoundUpToSector(std::uint64_t bytes)
{
    // Any byte count past a sector boundary rounds up to the next boundary. Zero stays zero.
    return (bytes + kSectorSize - 1) / kSectorSize * kSectorSize;
}

}  // namespace

// A blockSize of 0 becomes 1, and so one whole sector after rounding up.
ReadPlan::ReadPlan(const SearchRequest &request, std::uint64_t sourceSize, std::size_t blockSize)
    : direction_(request.direction),
      blockSize_(static_cast<std::size_t>(RoundUpToSector(std::max<std::size_t>(blockSize, 1))))
{
    if (direction_ == Direction::Forward) {
        // Starts at the sector boundary at or below from. A from past the end gives an empty
        // stretch.
        begin_ = std::min(request.from / kSectorSize * kSectorSize, sourceSize);
        end_ = sourceSize;
        next_ = begin_;
    } else {
        // from is capped at size first, then the pattern length minus one is added. The end is
        // rounded up to a sector and capped at size.
        const std::uint64_t reach = std::min(request.from, sourceSize) + (request.pattern.size() - 1);
        begin_ = 0;
        end_ = std::min(RoundUpToSector(reach), sourceSize);
        next_ = end_;
    }
}

std::size_t ReadPlan::LargestSpan() const
{
    return static_cast<std::size_t>(std::min<std::uint64_t>(blockSize_, TotalBytes()));
}

std::optional<Span> ReadPlan::Next()
{
    if (direction_ == Direction::Forward) {
        if (next_ >= end_)
            return std::nullopt;
        // The first span runs to the next multiple of the block size and later spans are whole
        // blocks. With block size B and a start at B/2, the first span is [B/2, B).
        const std::uint64_t spanEnd = std::min(end_, (next_ / blockSize_ + 1) * blockSize_);
        const Span span{next_, static_cast<std::size_t>(spanEnd - next_)};
        next_ = spanEnd;
        return span;
    }
    if (next_ <= begin_)
        return std::nullopt;
    // Using next_ - 1 means that when next_ lies on the grid, the span is the whole block below
    // it, not an empty span.
    const std::uint64_t spanBegin = std::max(begin_, (next_ - 1) / blockSize_ * blockSize_);
    const Span span{spanBegin, static_cast<std::size_t>(next_ - spanBegin)};
    next_ = spanBegin;
    return span;
}

}  // namespace disksearch
