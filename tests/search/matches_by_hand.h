// SPDX-License-Identifier: Apache-2.0
// The expected answer for the search tests: every offset where a pattern matches, found
// position by position without any of the library's scanning.
#ifndef TARVIN_TESTS_MATCHES_BY_HAND_H
#define TARVIN_TESTS_MATCHES_BY_HAND_H

#include "search_pattern.h"

#include <cstdint>
#include <vector>

inline std::vector<std::uint64_t> AllMatchesByHand(const disksearch::BytePattern &pattern,
                                                   const std::vector<std::uint8_t> &bytes)
{
    std::vector<std::uint64_t> hits;
    for (std::size_t i = 0; i + pattern.size() <= bytes.size(); ++i) {
        bool all = true;
        for (std::size_t j = 0; j < pattern.size(); ++j)
            all = all && pattern[j].Accepts(bytes[i + j]);
        if (all)
            hits.push_back(i);
    }
    return hits;
}

#endif
