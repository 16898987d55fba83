// SPDX-License-Identifier: Apache-2.0
#include "search_run.h"

#include <algorithm>

#include "sector_size.h"

namespace disksearch {

std::uint64_t OffsetReached(const SearchRequest &request, std::uint64_t size, std::uint64_t bytesDone)
{
    if (request.direction == Direction::Forward)
        return std::min(size, request.from / kSectorSize * kSectorSize + bytesDone);
    // Backward: counts down from from plus the pattern length minus one, never below 0. For from
    // 1000, a 4-byte pattern and 500 bytes done, the result is 1003 - 500 = 503.
    const std::uint64_t end = std::min(size, request.from + request.pattern.size() - 1);
    return end - std::min(end, bytesDone);
}

}  // namespace disksearch
