// SPDX-License-Identifier: Apache-2.0
// Finding a pattern inside one buffer, first or last: the places where the pattern's two
// rarest positions (by a fixed guess of byte use on disks) accept the bytes are found
// with memchr or 16 at a time, and only there is the whole pattern compared.
#ifndef TARVIN_PATTERN_SCANNER_H
#define TARVIN_PATTERN_SCANNER_H

#include "scan_anchors.h"
#include "byte_pattern.h"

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
    ScanAnchors anchors_;
    std::vector<std::uint8_t> exactBytes_;  // empty unless every position is one byte
};

}  // namespace disksearch

#endif
