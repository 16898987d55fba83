// SPDX-License-Identifier: Apache-2.0
// Where a pattern may start: places whose bytes under both scan anchors are accepted.
// Two ways, both always built: the portable one finds a single-byte anchor with memchr
// and goes byte by byte for folded ones; with SSE2 (x86-64) 16 places are checked at a
// time, since on disks even a rare byte turns up often enough that two anchors checked
// together beat memchr on one. FirstCandidate and LastCandidate take the fastest this
// build has.
#ifndef TARVIN_CANDIDATE_SCAN_H
#define TARVIN_CANDIDATE_SCAN_H

#include "scan_anchors.h"

#include <cstddef>
#include <cstdint>

namespace disksearch {

inline constexpr std::size_t kNoCandidate = static_cast<std::size_t>(-1);

// The first start in [from, last], or kNoCandidate. The pattern at last lies in data.
std::size_t FirstCandidatePortable(const std::uint8_t *data, std::size_t from, std::size_t last,
                                   const ScanAnchors &anchors);
// The last start in [0, last], or kNoCandidate.
std::size_t LastCandidatePortable(const std::uint8_t *data, std::size_t last, const ScanAnchors &anchors);

#if defined(__SSE2__)
std::size_t FirstCandidateSse2(const std::uint8_t *data, std::size_t from, std::size_t last,
                               const ScanAnchors &anchors);
std::size_t LastCandidateSse2(const std::uint8_t *data, std::size_t last, const ScanAnchors &anchors);
#endif

inline std::size_t FirstCandidate(const std::uint8_t *data, std::size_t from, std::size_t last,
                                  const ScanAnchors &anchors)
{
#if defined(__SSE2__)
    return FirstCandidateSse2(data, from, last, anchors);
#else
    return FirstCandidatePortable(data, from, last, anchors);
#endif
}

inline std::size_t LastCandidate(const std::uint8_t *data, std::size_t last, const ScanAnchors &anchors)
{
#if defined(__SSE2__)
    return LastCandidateSse2(data, last, anchors);
#else
    return LastCandidatePortable(data, last, anchors);
#endif
}

}  // namespace disksearch

#endif
