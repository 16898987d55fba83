// SPDX-License-Identifier: Apache-2.0
#include "pattern_scanner.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace disksearch {
namespace {

// Calls set(c) for every byte c the position accepts.
template <typename Set>
void ForEachAccepted(const PatternByte &position, Set set)
{
    // A wildcard accepts every byte, so every table entry is set.
    if (position.wildcard) {
        for (int c = 0; c < 256; ++c)
            set(static_cast<std::size_t>(c));
        return;
    }
    set(position.value);
    set(position.otherCase);
}

}  // namespace

// When no position is a wildcard or case-folded, keeps the plain bytes, so MatchesAt can use
// memcmp.
PatternScanner::PatternScanner(BytePattern pattern) : pattern_(std::move(pattern))
{
    const std::size_t n = pattern_.size();
    bool exact = true;
    for (const PatternByte &position : pattern_)
        exact = exact && !position.wildcard && position.value == position.otherCase;
    if (exact)
        for (const PatternByte &position : pattern_)
            exactBytes_.push_back(position.value);

    // Forward, the window's last byte decides: how far until a position accepting it
    // lies under it. Nearer positions come later and overwrite.
    forwardShift_.fill(n);
    // For "ABCA" (n = 4): A gets 3, B gets 2, C gets 1. The last position is left out, so A stays
    // 3 and every shift is at least 1. Bytes absent from the pattern shift by 4.
    for (std::size_t j = 0; j + 1 < n; ++j)
        ForEachAccepted(pattern_[j], [&](std::size_t c) { forwardShift_[c] = n - 1 - j; });
    // Backward, the window's first byte decides, mirrored.
    backwardShift_.fill(n);
    // Mirror of the forward table: j runs from n-1 down to 1, so smaller j overwrite and position
    // 0 never sets a shift of 0.
    for (std::size_t j = n - 1; j >= 1; --j)
        ForEachAccepted(pattern_[j], [&](std::size_t c) { backwardShift_[c] = j; });
}

// The caller must have n bytes readable at at.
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
    const std::size_t lastStart = size - n;
    // If from is past lastStart, the loop never runs and the result is kNotFound.
    for (std::size_t i = from; i <= lastStart;) {
        const std::uint8_t last = data[i + n - 1];
        // The last byte acts as a cheap filter before the full compare.
        if (pattern_[n - 1].Accepts(last) && MatchesAt(data + i))
            return i;
        i += forwardShift_[last];
    }
    return kNotFound;
}

std::size_t PatternScanner::FindLast(const std::uint8_t *data, std::size_t size,
                                     std::size_t before) const
{
    const std::size_t n = pattern_.size();
    if (size < n || before == 0)
        return kNotFound;
    // Starts at the latest start that is both before before and still fits in the data.
    std::size_t i = std::min(before - 1, size - n);
    for (;;) {
        const std::uint8_t first = data[i];
        if (pattern_[0].Accepts(first) && MatchesAt(data + i))
            return i;
        const std::size_t shift = backwardShift_[first];
        // A shift that would go below offset 0 ends the search.
        if (i < shift)
            return kNotFound;
        i -= shift;
    }
}

}  // namespace disksearch
