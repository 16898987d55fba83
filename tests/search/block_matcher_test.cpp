// SPDX-License-Identifier: Apache-2.0
#include "block_matcher.h"
#include "matches_by_hand.h"
#include "search_pattern.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

using namespace disksearch;

namespace {

using Bytes = std::vector<std::uint8_t>;

// typed is compiled with kind and ignoreCase; instance is what the compiled pattern must match.
struct MatcherCase {
    const char *name;
    const char *typed;
    PatternKind kind;
    bool ignoreCase;
    Bytes instance;  // bytes the pattern must find, as they would lie on a disk
};

// Lets gtest report a parameter by its name instead of a byte dump.
void PrintTo(const MatcherCase &c, std::ostream *out) { *out << c.name; }

// A disk in miniature: filler drawn from the instance's own bytes and a few others, so
// near misses are everywhere, with the instance placed at the start, inside and at the end.
struct Haystack {
    Bytes bytes;
    // Start offsets of the copies of the instance, in ascending order.
    std::vector<std::uint64_t> placed;
};

Haystack MakeHaystack(const Bytes &instance)
{
    // A fixed seed keeps the haystack the same on every run. For a 4-byte instance, the haystack
    // is 188 bytes with copies at 0, 61, 74 and 184. The 9-byte gap between the middle starts
    // means copies never overlap.
    std::mt19937 random(437);
    Bytes alphabet = instance;
    alphabet.insert(alphabet.end(), {0x00, 0x20, 0xFF});
    Haystack h;
    h.bytes.resize(180 + 2 * instance.size());
    for (std::uint8_t &b : h.bytes)
        b = alphabet[random() % alphabet.size()];
    h.placed = {0, 61, 70 + instance.size(), h.bytes.size() - instance.size()};
    for (const std::uint64_t at : h.placed)
        std::copy(instance.begin(), instance.end(), h.bytes.begin() + static_cast<std::ptrdiff_t>(at));
    return h;
}

// Block boundaries: ascending cut points, from 0 to the end.
using Cuts = std::vector<std::size_t>;

// For example, size 10 with blocks of 4 gives {0, 4, 8, 10}: the last block is short.
Cuts EvenCuts(std::size_t size, std::size_t blockSize)
{
    Cuts cuts;
    for (std::size_t at = 0; at < size; at += blockSize)
        cuts.push_back(at);
    cuts.push_back(size);
    return cuts;
}

// Block i covers cuts[i] up to cuts[i+1] and carries its disk offset, so index + 1 must be less
// than cuts.size().
Block BlockAt(const Bytes &bytes, const Cuts &cuts, std::size_t index)
{
    return {bytes.data() + cuts[index], cuts[index + 1] - cuts[index], cuts[index]};
}

// Returns the last block for offsets at or past the end. With cuts {0, 4, 8, 10}, offset 8 gives 2
// and offset 10 also gives 2.
std::size_t BlockHolding(const Cuts &cuts, std::uint64_t offset)
{
    std::size_t index = 0;
    while (index + 2 < cuts.size() && cuts[index + 1] <= offset)
        ++index;
    return index;
}

// Next match after next match, from `start`, the way a reader would drive it.
std::vector<std::uint64_t> WalkForward(const BytePattern &pattern, const Bytes &bytes,
                                       const Cuts &cuts, std::uint64_t start)
{
    std::vector<std::uint64_t> hits;
    ForwardMatcher matcher(pattern, start);
    // After a hit, the same block is fed again from hit + 1, so overlapping matches such as those
    // of "aaaa" are all found. The index only advances when a block yields nothing.
    for (std::size_t index = BlockHolding(cuts, start); index + 1 < cuts.size();) {
        const auto hit = matcher.Feed(BlockAt(bytes, cuts, index));
        if (!hit) {
            ++index;
            continue;
        }
        hits.push_back(*hit);
        matcher.ResumeAt(*hit + 1);
    }
    return hits;
}

std::vector<std::uint64_t> WalkBackward(const BytePattern &pattern, const Bytes &bytes,
                                        const Cuts &cuts, std::uint64_t end)
{
    std::vector<std::uint64_t> hits;
    BackwardMatcher matcher(pattern, end);
    // Clamped to the haystack; the walk begins in the block holding the byte just before reach, or
    // block 0 when reach is 0.
    const std::uint64_t reach = std::min<std::uint64_t>(matcher.FirstBlockEnd(), bytes.size());
    for (std::size_t index = BlockHolding(cuts, reach == 0 ? 0 : reach - 1);;) {
        const auto hit = matcher.Feed(BlockAt(bytes, cuts, index));
        if (hit) {
            hits.push_back(*hit);
            matcher.ResumeBefore(*hit);
        } else if (index-- == 0) {
            break;
        }
    }
    return hits;
}

class BlockMatcher : public testing::TestWithParam<MatcherCase> {
protected:
    void SetUp() override
    {
        // Each placed offset must appear in the hand-made list, so a wrong instance fails here
        // instead of passing with fewer matches. The list is assumed ascending, as the lower_bound
        // calls below rely on it.
        const CompiledPattern compiled =
            CompilePattern(GetParam().typed, GetParam().kind, GetParam().ignoreCase);
        ASSERT_EQ(compiled.error, PatternError::None);
        pattern_ = compiled.bytes;
        haystack_ = MakeHaystack(GetParam().instance);
        expected_ = AllMatchesByHand(pattern_, haystack_.bytes);
        for (const std::uint64_t at : haystack_.placed)
            ASSERT_NE(std::find(expected_.begin(), expected_.end(), at), expected_.end()) << at;
    }

    void ExpectEveryMatchBothWays(const Cuts &cuts)
    {
        EXPECT_EQ(WalkForward(pattern_, haystack_.bytes, cuts, 0), expected_);
        std::vector<std::uint64_t> backward(expected_.rbegin(), expected_.rend());
        // A backward walk yields the latest match first, so it is compared with the reversed list.
        EXPECT_EQ(WalkBackward(pattern_, haystack_.bytes, cuts, haystack_.bytes.size()), backward);
    }

    BytePattern pattern_;
    Haystack haystack_;
    std::vector<std::uint64_t> expected_;
};

// Two blocks cut at every position around each placed match, and three blocks with the
// match's middle in a block of its own.
TEST_P(BlockMatcher, FindsEveryMatchWhereverTheBlocksAreCut)
{
    const std::size_t size = haystack_.bytes.size();
    const std::size_t n = pattern_.size();
    for (const std::uint64_t at : haystack_.placed) {
        // The cut runs from one before the match to one past its end, clamped to 1..size-1 so
        // neither block is empty. For example, a 4-byte match at 61 gives cuts 60 through 66.
        for (std::size_t cut = at > 1 ? at - 1 : 1; cut <= std::min(at + n + 1, size - 1); ++cut) {
            SCOPED_TRACE("cut at " + std::to_string(cut));
            ExpectEveryMatchBothWays({0, cut, size});
            // A one-byte middle block lets a match span three blocks.
            if (cut + 1 < size)
                ExpectEveryMatchBothWays({0, cut, cut + 1, size});
        }
    }
}

TEST_P(BlockMatcher, FindsEveryMatchInBlocksOfAnySize)
{
    // One-byte blocks split every longer match, while 4096 holds the whole haystack in one block.
    for (const std::size_t blockSize : {1, 2, 3, 5, 16, 64, 4096}) {
        SCOPED_TRACE("blocks of " + std::to_string(blockSize));
        ExpectEveryMatchBothWays(EvenCuts(haystack_.bytes.size(), blockSize));
    }
}

// From every start forward: the first match at or after it; from every end backward: the
// last match starting before it, even one that reaches past the end.
TEST_P(BlockMatcher, FirstFromAStartLastBeforeAnEnd)
{
    const std::size_t size = haystack_.bytes.size();
    for (const std::size_t blockSize : {3, 16}) {
        const Cuts cuts = EvenCuts(size, blockSize);
        // from == size is included: forward finds nothing, and backward must find the last match
        // of all.
        for (std::uint64_t from = 0; from <= size; ++from) {
            SCOPED_TRACE("blocks of " + std::to_string(blockSize) + ", from " + std::to_string(from));
            ForwardMatcher forward(pattern_, from);
            std::optional<std::uint64_t> first;
            for (std::size_t index = BlockHolding(cuts, from); !first && index + 1 < cuts.size(); ++index)
                first = forward.Feed(BlockAt(haystack_.bytes, cuts, index));
            const auto next = std::lower_bound(expected_.begin(), expected_.end(), from);
            EXPECT_EQ(first, next == expected_.end() ? std::nullopt : std::optional(*next));

            const auto walked = WalkBackward(pattern_, haystack_.bytes, cuts, from);
            // The entry before the first match at or after from is the last one starting before
            // it.
            const auto before = std::lower_bound(expected_.begin(), expected_.end(), from);
            EXPECT_EQ(walked.empty() ? std::nullopt : std::optional(walked.front()),
                      before == expected_.begin() ? std::nullopt : std::optional(*(before - 1)));
        }
    }
}

// Little-endian: each code unit becomes its low byte, then its high byte.
Bytes Utf16Le(const std::u16string &text)
{
    Bytes bytes;
    for (const char16_t unit : text) {
        bytes.push_back(static_cast<std::uint8_t>(unit & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
    return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, BlockMatcher,
    testing::Values(
        MatcherCase{"ExactText", "Boot", PatternKind::Text, false, {'B', 'o', 'o', 't'}},
        MatcherCase{"FoldedGermanText", "grüße", PatternKind::Text, true, {'G', 'R', 0x9A, 0xE1, 'e'}},
        MatcherCase{"FoldedUtf16", "Äpfel", PatternKind::Utf16, true, Utf16Le(u"äPfEL")},
        MatcherCase{"ExactUtf16", "Öl", PatternKind::Utf16, false, Utf16Le(u"Öl")},
        MatcherCase{"HexWildcard", "EB ?? 90", PatternKind::Hex, false, {0xEB, 0x3C, 0x90}},
        MatcherCase{"HexWildcardsAtTheEnds", "?? 55 AA ??", PatternKind::Hex, false, {0x00, 0x55, 0xAA, 0x01}},
        MatcherCase{"OneByte", "AA", PatternKind::Hex, false, {0xAA}},
        MatcherCase{"OneFoldedLetter", "q", PatternKind::Text, true, {'Q'}},
        MatcherCase{"OnlyFixedByteAtTheEnd", "?? ?? 7E", PatternKind::Hex, false, {0x00, 0xFF, 0x7E}},
        MatcherCase{"FoldedLettersFarApart", "Quiet zebra", PatternKind::Text, true,
                    {'q', 'U', 'i', 'E', 't', ' ', 'Z', 'e', 'B', 'r', 'A'}},
        MatcherCase{"RepeatingText", "aaaa", PatternKind::Text, false, {'a', 'a', 'a', 'a'}},
        MatcherCase{"LongerThanBlocks", "The quick brown fox jumps", PatternKind::Text, true,
                    {'t', 'H', 'E', ' ', 'Q', 'U', 'I', 'C', 'K', ' ', 'b', 'r', 'o', 'w', 'n', ' ',
                     'F', 'o', 'X', ' ', 'j', 'u', 'm', 'p', 's'}}),
    [](const testing::TestParamInfo<MatcherCase> &info) { return std::string(info.param.name); });

// The kept bytes belong to the block just before: after a gap they match nothing.
TEST(BlockMatcherSeam, BlocksThatDoNotAdjoinFormNoMatch)
{
    // front ends with "AB" and back starts with "CD". Only when their offsets adjoin (96 + 4 =
    // 100) does the match at 98 appear; at offsets 0 and 100 there is a gap in both directions.
    const BytePattern pattern = CompilePattern("ABCD", PatternKind::Text, false).bytes;
    const Bytes front = {'x', 'x', 'A', 'B'};
    const Bytes back = {'C', 'D', 'x', 'x'};

    ForwardMatcher forward(pattern, 0);
    EXPECT_FALSE(forward.Feed({front.data(), front.size(), 0}));
    EXPECT_FALSE(forward.Feed({back.data(), back.size(), 100}));

    BackwardMatcher backward(pattern, 200);
    EXPECT_FALSE(backward.Feed({back.data(), back.size(), 100}));
    EXPECT_FALSE(backward.Feed({front.data(), front.size(), 0}));

    ForwardMatcher adjoining(pattern, 0);
    EXPECT_FALSE(adjoining.Feed({front.data(), front.size(), 96}));
    EXPECT_EQ(adjoining.Feed({back.data(), back.size(), 100}), 98u);
}

}  // namespace
