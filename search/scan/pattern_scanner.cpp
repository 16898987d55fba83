// SPDX-License-Identifier: Apache-2.0
#include "pattern_scanner.h"

#include "candidate_scan.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace disksearch {

// anchors_ is built from pattern_, not from the moved-from parameter; this works because pattern_
// is declared first. exactBytes_ is filled only when no position is a wildcard or folded, which
// lets MatchesAt use a single memcmp.
PatternScanner::PatternScanner(BytePattern pattern)
    : pattern_(std::move(pattern)), anchors_(ChooseScanAnchors(pattern_))
{
    bool exact = true;
    for (const PatternByte &position : pattern_)
        exact = exact && !position.wildcard && position.value == position.otherCase;
    if (exact)
        for (const PatternByte &position : pattern_)
            exactBytes_.push_back(position.value);
}

// Reads Size() bytes from at, so the caller must make sure the whole pattern lies in the buffer.
bool PatternScanner::MatchesAt(const std::uint8_t *at) const
{
    if (!exactBytes_.empty())
        return std::memcmp(at, exactBytes_.data(), exactBytes_.size()) == 0;
    for (std::size_t j = 0; j < pattern_.size(); ++j)
        if (!pattern_[j].Accepts(at[j]))
            return false;
    return true;
}

std::size_t PatternScanner::FindFirst(const std::uint8_t *data, std::size_t size,
                                      std::size_t from) const
{
    const std::size_t n = pattern_.size();
    if (size < n)
        return kNotFound;
    // lastStart is the last place where the whole pattern fits: size 10 and n 3 give 7.
    const std::size_t lastStart = size - n;
    for (std::size_t i = from; i <= lastStart; ++i) {
        // Jumps to the next place where both anchors accept. If the full compare rejects it, the
        // loop's ++i resumes one place past it.
        i = FirstCandidate(data, i, lastStart, anchors_);
        if (i == kNoCandidate)
            return kNotFound;
        if (MatchesAt(data + i))
            return i;
    }
    return kNotFound;
}

std::size_t PatternScanner::FindLast(const std::uint8_t *data, std::size_t size,
                                     std::size_t before) const
{
    const std::size_t n = pattern_.size();
    if (size < n || before == 0)
        return kNotFound;
    // Starts at the lower of before - 1 and the last place that fits. For example, size 10, n 3
    // and before 9 give 7.
    for (std::size_t last = std::min(before - 1, size - n);;) {
        const std::size_t i = LastCandidate(data, last, anchors_);
        if (i == kNoCandidate)
            return kNotFound;
        if (MatchesAt(data + i))
            return i;
        // Stops at place 0 so that last = i - 1 cannot wrap around.
        if (i == 0)
            return kNotFound;
        last = i - 1;
    }
}

}  // namespace disksearch
