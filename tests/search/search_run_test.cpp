// SPDX-License-Identifier: Apache-2.0
#include "matches_by_hand.h"
#include "memory_source.h"
#include "search_pattern.h"
#include "search_run.h"
#include "sector_size.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <atomic>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

using namespace disksearch;

namespace {

BytePattern Compiled(const char *typed, PatternKind kind, bool ignoreCase = false)
{
    CompiledPattern compiled = CompilePattern(typed, kind, ignoreCase);
    EXPECT_EQ(compiled.error, PatternError::None) << typed;
    return compiled.bytes;
}

RunResult Search(MemorySource &medium, const BytePattern &pattern, Direction direction,
              std::uint64_t from, std::size_t blockSize, const ProgressCallback &progress = {})
{
    const std::atomic<bool> cancel{false};
    RunOptions options;
    options.blockSize = blockSize;
    options.progressInterval = std::chrono::milliseconds(0);
    return RunSearch(medium.Source(), {pattern, direction, from}, cancel, progress, options);
}

std::optional<std::uint64_t> HitOf(const RunResult &result)
{
    EXPECT_TRUE(result.end == RunEnd::Found || result.end == RunEnd::NotFound);
    return result.end == RunEnd::Found ? std::optional(result.hit) : std::nullopt;
}

struct PatternCase {
    const char *typed;
    PatternKind kind;
    bool ignoreCase;
    std::vector<std::uint8_t> instance;
};

// A medium that ends inside a sector, with the instance on both sides of the 512, 1024,
// 1536 and 4096 boundaries and in its last bytes; filler from the instance's own bytes.
// Returns where the instance was placed.
std::vector<std::uint64_t> FillWith(MemorySource &medium, const std::vector<std::uint8_t> &instance)
{
    medium.bytes.resize(4096 + 700);
    std::mt19937 random(512);
    std::vector<std::uint8_t> alphabet = instance;
    alphabet.insert(alphabet.end(), {0x00, 0xFF});
    for (std::uint8_t &b : medium.bytes)
        b = alphabet[random() % alphabet.size()];
    const std::uint64_t n = instance.size();
    const std::vector<std::uint64_t> placed = {0, 512 - 2, 1024 - n + 1, 1536 - 1, 4096 - 3, medium.bytes.size() - n};
    for (const std::uint64_t at : placed)
        std::copy(instance.begin(), instance.end(), medium.bytes.begin() + static_cast<std::ptrdiff_t>(at));
    return placed;
}

TEST(SearchRun, FindsWhatAPositionByPositionCheckFindsBothWays)
{
    const std::vector<PatternCase> cases = {
        {"4D 5A ?? 00 50", PatternKind::Hex, false, {0x4D, 0x5A, 0x90, 0x00, 0x50}},
        {"Tarvin", PatternKind::Text, true, {'t', 'A', 'r', 'V', 'i', 'N'}},
    };
    for (const PatternCase &c : cases) {
        MemorySource medium;
        const std::vector<std::uint64_t> placed = FillWith(medium, c.instance);
        const BytePattern pattern = Compiled(c.typed, c.kind, c.ignoreCase);
        const std::vector<std::uint64_t> expected = AllMatchesByHand(pattern, medium.bytes);
        std::vector<std::uint64_t> froms = {medium.bytes.size(), medium.bytes.size() + 9};
        for (const std::uint64_t at : placed)
            froms.insert(froms.end(), {at, at + 1, at + pattern.size()});
        for (std::uint64_t from = 0; from < medium.bytes.size(); from += 97)
            froms.push_back(from);

        for (const std::size_t blockSize : {100, 512, 1024, 1536, 4096, 1 << 20}) {
            for (const std::uint64_t from : froms) {
                SCOPED_TRACE(std::string(c.typed) + ", blocks of " + std::to_string(blockSize) +
                             ", from " + std::to_string(from));
                const auto next = std::lower_bound(expected.begin(), expected.end(), from);
                EXPECT_EQ(HitOf(Search(medium, pattern, Direction::Forward, from, blockSize)),
                          next == expected.end() ? std::nullopt : std::optional(*next));
                EXPECT_EQ(HitOf(Search(medium, pattern, Direction::Backward, from, blockSize)),
                          next == expected.begin() ? std::nullopt : std::optional(*(next - 1)));
            }
        }
    }
}

// Going on after each hit: every match from the start on, in the search's order, each
// once, overlapping ones too, whatever the blocks; told to stop, it ends on that hit.
TEST(SearchRun, ReportsEveryMatchOnceInOrderUntilToldToStop)
{
    const std::vector<PatternCase> cases = {
        {"AA AA", PatternKind::Hex, false, {0xAA, 0xAA, 0xAA}},
        {"Tarvin", PatternKind::Text, true, {'t', 'A', 'r', 'V', 'i', 'N'}},
    };
    const std::atomic<bool> cancel{false};
    for (const PatternCase &c : cases) {
        MemorySource medium;
        FillWith(medium, c.instance);
        const BytePattern pattern = Compiled(c.typed, c.kind, c.ignoreCase);
        const std::vector<std::uint64_t> expected = AllMatchesByHand(pattern, medium.bytes);
        ASSERT_GT(expected.size(), 5u);
        for (const std::size_t blockSize : {100, 512, 4096}) {
            for (const std::uint64_t from : {std::uint64_t{0}, expected[2], expected[2] + 1, std::uint64_t{medium.bytes.size()}}) {
                for (const Direction direction : {Direction::Forward, Direction::Backward}) {
                    SCOPED_TRACE(std::string(c.typed) + ", blocks of " + std::to_string(blockSize) + ", from " +
                                 std::to_string(from) + (direction == Direction::Forward ? " forward" : " backward"));
                    const auto split = std::lower_bound(expected.begin(), expected.end(), from);
                    std::vector<std::uint64_t> wanted(split, expected.end());
                    if (direction == Direction::Backward)
                        wanted.assign(std::make_reverse_iterator(split), expected.rend());
                    RunOptions options;
                    options.blockSize = blockSize;
                    for (const std::size_t stopAfter : {std::size_t{0}, std::size_t{2}}) {
                        std::vector<std::uint64_t> hits;
                        const RunResult result = RunSearchReportingHits(
                            medium.Source(), {pattern, direction, from}, cancel,
                            [&](std::uint64_t hit) {
                                hits.push_back(hit);
                                return hits.size() == stopAfter ? AfterHit::Stop : AfterHit::GoOn;
                            },
                            {}, options);
                        if (stopAfter == 0 || wanted.size() < stopAfter) {
                            EXPECT_EQ(result.end, RunEnd::NotFound);
                            EXPECT_EQ(hits, wanted);
                        } else {
                            EXPECT_EQ(result.end, RunEnd::Found);
                            EXPECT_EQ(hits, std::vector(wanted.begin(), wanted.begin() + 2));
                            EXPECT_EQ(result.hit, hits.back());
                        }
                    }
                }
            }
        }
    }
}

// Sixteen sectors of zeros with CA FE in sectors 3, 9 and 13, of which 3, 4 and 13 cannot
// be read: the copies there are lost, the one in sector 9 is found.
void FillWithUnreadableSectors(MemorySource &medium)
{
    medium.bytes.resize(16 * kSectorSize);
    for (const std::uint64_t at : {3 * kSectorSize + 10, 9 * kSectorSize + 100, 13 * kSectorSize + 5}) {
        medium.bytes[at] = 0xCA;
        medium.bytes[at + 1] = 0xFE;
    }
    medium.unreadableSectors = {3, 4, 13};
}

TEST(SearchRun, CountsUnreadableSectorsMetAndGoesOn)
{
    struct Case {
        Direction direction;
        std::uint64_t from;
        std::uint64_t unreadableMet;
    };
    const std::vector<Case> cases = {
        {Direction::Forward, 0, 2},                    // blocks up to sector 9: 3 and 4
        {Direction::Backward, 16 * kSectorSize, 1},    // blocks down to sector 8: 13
    };
    const BytePattern pattern = Compiled("CA FE", PatternKind::Hex);
    for (const Case &c : cases) {
        MemorySource medium;
    FillWithUnreadableSectors(medium);
        const RunResult result = Search(medium, pattern, c.direction, c.from, 2 * kSectorSize);
        EXPECT_EQ(result.end, RunEnd::Found);
        EXPECT_EQ(result.hit, 9 * kSectorSize + 100);
        EXPECT_EQ(result.unreadableSectors, c.unreadableMet);
    }
}

// Going on to the end, every unreadable sector is met once and the copy in sector 9
// is the only one found.
TEST(SearchRun, CountsEveryUnreadableSectorOfARunThatGoesOn)
{
    for (const Direction direction : {Direction::Forward, Direction::Backward}) {
        MemorySource medium;
        FillWithUnreadableSectors(medium);
        const std::atomic<bool> cancel{false};
        RunOptions options;
        options.blockSize = 2 * kSectorSize;
        std::vector<std::uint64_t> hits;
        const RunResult result = RunSearchReportingHits(
            medium.Source(), {Compiled("CA FE", PatternKind::Hex), direction,
                              direction == Direction::Forward ? 0 : 16 * kSectorSize},
            cancel, [&hits](std::uint64_t hit) { hits.push_back(hit); return AfterHit::GoOn; }, {}, options);
        EXPECT_EQ(result.end, RunEnd::NotFound);
        EXPECT_EQ(hits, std::vector<std::uint64_t>{9 * kSectorSize + 100});
        EXPECT_EQ(result.unreadableSectors, 3u);
    }
}

// With no match, progress comes after every block: bytes done grow to the total from the
// start's sector on, unreadable sectors add up.
TEST(SearchRun, ReportsProgressOfEveryBlock)
{
    MemorySource medium;
    FillWithUnreadableSectors(medium);
    std::vector<SearchProgress> reports;
    const RunResult result = Search(medium, Compiled("CA FE 00 11", PatternKind::Hex), Direction::Forward,
                                 3 * kSectorSize + 7, 4 * kSectorSize,
                                 [&reports](const SearchProgress &p) { reports.push_back(p); });
    EXPECT_EQ(result.end, RunEnd::NotFound);
    EXPECT_EQ(result.unreadableSectors, 3u);

    // Sectors 3, then 4 to 7, 8 to 11, 12 to 15.
    const std::vector<std::uint64_t> done = {1, 5, 9, 13};
    const std::vector<std::uint64_t> unreadable = {1, 2, 2, 3};
    ASSERT_EQ(reports.size(), done.size());
    for (std::size_t i = 0; i < reports.size(); ++i) {
        EXPECT_EQ(reports[i].bytesDone, done[i] * kSectorSize);
        EXPECT_EQ(reports[i].bytesTotal, 13 * kSectorSize);
        EXPECT_EQ(reports[i].unreadableSectors, unreadable[i]);
        EXPECT_GE(reports[i].bytesPerSecond, 0);
    }
}

// A failing sector ends the run with the source's error unless a match came before it,
// and nothing after it is read.
TEST(SearchRun, EndsWithTheSourcesFailure)
{
    struct Case {
        Direction direction;
        std::uint64_t from;
        const char *typed;
        RunEnd end;
        std::size_t readsWhenFailed;
    };
    const std::vector<Case> cases = {
        {Direction::Forward, 0, "77 88", RunEnd::SourceFailed, 4},
        {Direction::Backward, 16 * kSectorSize, "77 88", RunEnd::SourceFailed, 5},
        {Direction::Forward, 0, "CA FE", RunEnd::Found, 0},
        {Direction::Backward, 6 * kSectorSize, "CA FE", RunEnd::SourceFailed, 1},
    };
    for (const Case &c : cases) {
        MemorySource medium;
    FillWithUnreadableSectors(medium);
        medium.unreadableSectors.clear();
        medium.failingSector = 6;
        const RunResult result =
            Search(medium, Compiled(c.typed, PatternKind::Hex), c.direction, c.from, 2 * kSectorSize);
        EXPECT_EQ(result.end, c.end);
        if (c.end == RunEnd::Found) {
            EXPECT_EQ(result.hit, 3 * kSectorSize + 10);
            continue;
        }
        EXPECT_EQ(result.failure, MemorySource::kFailure);
        EXPECT_EQ(medium.reads.size(), c.readsWhenFailed);
    }
}

}  // namespace
