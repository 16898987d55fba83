// SPDX-License-Identifier: Apache-2.0
// Which stretch of the medium a search reads, and in what blocks: the blocks after the
// first lie on the block size's grid, so a disk sees aligned reads of whole sectors.
#ifndef TARVIN_READ_PLAN_H
#define TARVIN_READ_PLAN_H

#include "search_request.h"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace disksearch {

struct Span {
    std::uint64_t offset;
    std::size_t size;
};

class ReadPlan {
public:
    // Backward, the stretch reaches the pattern's length minus one past from, for a match
    // that starts before from and ends after it.
    ReadPlan(const SearchRequest &request, std::uint64_t sourceSize, std::size_t blockSize);

    std::uint64_t TotalBytes() const { return end_ - begin_; }
    // The largest span Next gives: no buffer needs more.
    std::size_t LargestSpan() const;
    // The next span in the search's direction, nothing once the stretch is read.
    std::optional<Span> Next();

private:
    Direction direction_;
    std::size_t blockSize_;
    std::uint64_t begin_;
    std::uint64_t end_;
    std::uint64_t next_;  // forward: start of the next span; backward: its end
};

}  // namespace disksearch

#endif
