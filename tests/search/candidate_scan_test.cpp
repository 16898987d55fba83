// SPDX-License-Identifier: Apache-2.0
// Both ways of finding where a pattern may start, the portable one and, where the build
// has it, the SSE2 one, against a place-by-place check: every range of a buffer, so the
// 16-wide steps, the tails after them and memchr's finds are all crossed.
#include "candidate_scan.h"
#include "scan_anchors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

using namespace disksearch;

namespace {

struct CandidatePath {
    const char *name;
    std::size_t (*first)(const std::uint8_t *, std::size_t, std::size_t, const ScanAnchors &);
    std::size_t (*last)(const std::uint8_t *, std::size_t, const ScanAnchors &);
};

std::vector<CandidatePath> PathsOfThisBuild()
{
    std::vector<CandidatePath> paths = {{"Portable", FirstCandidatePortable, LastCandidatePortable}};
#if defined(__SSE2__)
    paths.push_back({"Sse2", FirstCandidateSse2, LastCandidateSse2});
#endif
    return paths;
}

struct AnchorCase {
    const char *name;
    ScanAnchors anchors;
};

bool BothAcceptByHand(const std::vector<std::uint8_t> &bytes, std::size_t at, const ScanAnchors &anchors)
{
    return anchors.rare.Accepts(bytes[at + anchors.rare.offset]) &&
           anchors.second.Accepts(bytes[at + anchors.second.offset]);
}

class CandidateScan : public testing::TestWithParam<CandidatePath> {};

TEST_P(CandidateScan, FindsTheFirstAndLastPlaceBothAnchorsAccept)
{
    const std::vector<AnchorCase> cases = {
        {"two single bytes", {{3, 'Q', 'Q'}, {0, 'x', 'x'}}},
        {"rare after second", {{0, 0xAA, 0xAA}, {5, 'b', 'b'}}},
        {"folded letters", {{0, 'a', 'A'}, {2, 'b', 'B'}}},
        {"single and folded", {{1, 'Q', 'Q'}, {4, 'a', 'A'}}},
        {"one position only", {{2, 0xAA, 0xAA}, {2, 0xAA, 0xAA}}},
    };
    const std::uint8_t alphabet[] = {'Q', 'x', 'a', 'A', 'b', 'B', 0xAA, 0x00};
    std::mt19937 random(16);
    std::vector<std::uint8_t> bytes(100);
    for (std::uint8_t &b : bytes)
        b = alphabet[random() % sizeof alphabet];

    for (const AnchorCase &c : cases) {
        const ScanAnchors &anchors = c.anchors;
        const std::size_t reach = std::max(anchors.rare.offset, anchors.second.offset);
        for (std::size_t last = 0; last + reach < bytes.size(); ++last) {
            SCOPED_TRACE(std::string(c.name) + ", last " + std::to_string(last));
            std::size_t expected = kNoCandidate;
            for (std::size_t at = last + 1; at-- > 0 && expected == kNoCandidate;)
                if (BothAcceptByHand(bytes, at, anchors))
                    expected = at;
            EXPECT_EQ(GetParam().last(bytes.data(), last, anchors), expected);

            for (std::size_t from = 0; from <= last; ++from) {
                expected = kNoCandidate;
                for (std::size_t at = from; at <= last && expected == kNoCandidate; ++at)
                    if (BothAcceptByHand(bytes, at, anchors))
                        expected = at;
                ASSERT_EQ(GetParam().first(bytes.data(), from, last, anchors), expected) << "from " << from;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, CandidateScan, testing::ValuesIn(PathsOfThisBuild()),
                         [](const testing::TestParamInfo<CandidatePath> &info) { return std::string(info.param.name); });

}  // namespace
