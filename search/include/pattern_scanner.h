// SPDX-License-Identifier: Apache-2.0
// Finding a pattern inside one buffer, first or last: Horspool's skip over the byte
// under the window's far end, with tables built for what every position accepts, so
// folded letters and wildcards skip too and exact bytes compare with memcmp.
#ifndef TARVIN_PATTERN_SCANNER_H
#define TARVIN_PATTERN_SCANNER_H

#include "search_pattern.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace disksearch {

class PatternScanner {
public:
    static constexpr std::size_t kNotFound = static_cast<std::size_t>(-1);

    explicit PatternScanner(BytePattern pattern);  // not empty

    std::size_t Size() const { return pattern_.size(); }

    // The first match at or after from, lying wholly in data[0, size).
    std::size_t FindFirst(const std::uint8_t *data, std::size_t size, std::size_t from) const;
    // The last match starting before `before`, lying wholly in data[0, size).
    std::size_t FindLast(const std::uint8_t *data, std::size_t size, std::size_t before) const;

private:
    bool MatchesAt(const std::uint8_t *at) const;

    BytePattern pattern_;
    std::vector<std::uint8_t> exactBytes_;  // empty unless every position is one byte
    std::array<std::size_t, 256> forwardShift_{};
    std::array<std::size_t, 256> backwardShift_{};
};

}  // namespace disksearch

#endif
