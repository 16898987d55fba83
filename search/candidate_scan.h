// SPDX-License-Identifier: Apache-2.0
// Where a pattern may start: places whose bytes under both scan anchors are accepted.
// With SSE2 (x86-64) 16 places are checked at a time: on disks even a rare byte turns up
// often enough that two anchors checked together beat memchr on one. Elsewhere memchr
// finds a single-byte anchor and folded ones go byte by byte.
#ifndef TARVIN_CANDIDATE_SCAN_H
#define TARVIN_CANDIDATE_SCAN_H

#include "scan_anchors.h"

#include <cstddef>
#include <cstdint>

namespace disksearch {

inline constexpr std::size_t kNoCandidate = static_cast<std::size_t>(-1);

// The first start in [from, last], or kNoCandidate. The pattern at last lies in data.
std::size_t FirstCandidate(const std::uint8_t *data, std::size_t from, std::size_t last,
                           const ScanAnchors &anchors);
// The last start in [0, last], or kNoCandidate.
std::size_t LastCandidate(const std::uint8_t *data, std::size_t last, const ScanAnchors &anchors);

}  // namespace disksearch

#endif
