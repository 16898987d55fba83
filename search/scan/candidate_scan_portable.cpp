// SPDX-License-Identifier: Apache-2.0
#include "candidate_scan.h"

#include <cstring>

namespace disksearch {
namespace {

// Checks one start place under both anchors. Each anchor offset lies inside the pattern, so the
// whole pattern must fit at `at` in data.
bool BothAccept(const std::uint8_t *at, const ScanAnchors &anchors)
{
    return anchors.rare.Accepts(at[anchors.rare.offset]) && anchors.second.Accepts(at[anchors.second.offset]);
}

// Used only when the rare anchor is a single byte. memchr runs over the column of bytes under that
// anchor, so a hit's index in the column is a start place. The second anchor is then checked
// there, and on a miss the search resumes one place later.
std::size_t FirstByMemchr(const std::uint8_t *data, std::size_t from, std::size_t last,
                          const ScanAnchors &anchors)
{
    const std::uint8_t *column = data + anchors.rare.offset;
    for (std::size_t i = from; i <= last;) {
        // Only last + 1 - i places are left, so memchr never finds a rare byte that belongs to a
        // start beyond last. For example, from 0 with last 9 searches 10 bytes.
        const void *found = std::memchr(column + i, anchors.rare.value, last + 1 - i);
        if (!found)
            return kNoCandidate;
        i = static_cast<std::size_t>(static_cast<const std::uint8_t *>(found) - column);
        if (anchors.second.Accepts(data[i + anchors.second.offset]))
            return i;
        ++i;
    }
    return kNoCandidate;
}

// Works like FirstByMemchr in reverse: memrchr searches the first count bytes of the column
// backwards. After the second anchor rejects a place, count becomes that place, so the next search
// covers only earlier places.
std::size_t LastByMemrchr(const std::uint8_t *data, std::size_t last, const ScanAnchors &anchors)
{
    const std::uint8_t *column = data + anchors.rare.offset;
    for (std::size_t count = last + 1; count > 0;) {
        const void *found = memrchr(column, anchors.rare.value, count);
        if (!found)
            return kNoCandidate;
        const auto i = static_cast<std::size_t>(static_cast<const std::uint8_t *>(found) - column);
        if (anchors.second.Accepts(data[i + anchors.second.offset]))
            return i;
        count = i;
    }
    return kNoCandidate;
}

}  // namespace

std::size_t FirstCandidatePortable(const std::uint8_t *data, std::size_t from, std::size_t last,
                                   const ScanAnchors &anchors)
{
    // memchr can look for only one byte value, so a folded rare anchor falls back to testing every
    // place in turn.
    if (anchors.rare.Single())
        return FirstByMemchr(data, from, last, anchors);
    for (std::size_t i = from; i <= last; ++i)
        if (BothAccept(data + i, anchors))
            return i;
    return kNoCandidate;
}

std::size_t LastCandidatePortable(const std::uint8_t *data, std::size_t last, const ScanAnchors &anchors)
{
    if (anchors.rare.Single())
        return LastByMemrchr(data, last, anchors);
    // end counts down from last + 1, so place 0 is tested and the loop stops without an unsigned
    // wrap.
    for (std::size_t end = last + 1; end > 0; --end)
        if (BothAccept(data + end - 1, anchors))
            return end - 1;
    return kNoCandidate;
}

}  // namespace disksearch
