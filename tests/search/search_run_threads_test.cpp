// SPDX-License-Identifier: Apache-2.0
// The run's two threads: cancelling from either side stops it within one block, and the
// reader never holds more than the run's few buffers, read in order and reused.
#include "memory_source.h"
#include "search_pattern.h"
#include "search_run.h"
#include "sector_size.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

using namespace disksearch;

namespace {

constexpr std::size_t kBlock = kSectorSize;
constexpr std::uint64_t kBlocks = 64;

// Zeros with one 4D 5A in block 2, and the pattern to find it.
void FillWithMatchInBlockTwo(MemorySource &medium)
{
    medium.bytes.resize(kBlocks * kBlock);
    medium.bytes[2 * kBlock + 8] = 0x4D;
    medium.bytes[2 * kBlock + 9] = 0x5A;
}

BytePattern MatchInBlockTwo() { return CompilePattern("4D 5A", PatternKind::Hex, false).bytes; }

RunOptions EveryBlockReported()
{
    RunOptions options;
    options.blockSize = kBlock;
    options.progressInterval = std::chrono::milliseconds(0);
    return options;
}

// Cancelled as the first block is reported, once the reader has queued the blocks after
// it (a bounded wait): the match in block 2 is not reported, and at most the one read
// already under way when cancel came is begun after it.
TEST(SearchRunThreads, CancelledFromTheProgressCallbackStopsWithinOneBlock)
{
    for (const Direction direction : {Direction::Forward, Direction::Backward}) {
        MemorySource medium;
    FillWithMatchInBlockTwo(medium);
        std::atomic<bool> cancel{false};
        std::atomic<int> readsAfterCancel{0};
        medium.onRead = [&](const RecordedRead &) { readsAfterCancel += cancel.load() ? 1 : 0; };
        const std::uint64_t from = direction == Direction::Forward ? 0 : 3 * kBlock;
        int reports = 0;
        const RunResult result = RunSearch(
            medium.Source(), {MatchInBlockTwo(), direction, from}, cancel,
            [&](const SearchProgress &) {
                ++reports;
                for (int wait = 0; wait < 10000 && medium.bytesRequested.load() < 4 * kBlock; ++wait)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                cancel = true;
            },
            EveryBlockReported());
        EXPECT_EQ(result.end, RunEnd::Cancelled);
        EXPECT_EQ(reports, 1);
        EXPECT_LE(readsAfterCancel.load(), 1);
    }
}

// A medium that hangs on its second read until the run is cancelled from another thread.
// Every wait is bounded, so a run that missed the cancel fails instead of hanging.
TEST(SearchRunThreads, CancelledWhileTheSourceHangsEndsAfterThatRead)
{
    MemorySource medium;
    FillWithMatchInBlockTwo(medium);
    medium.bytes[2 * kBlock + 8] = 0;
    std::atomic<bool> cancel{false};
    std::mutex mutex;
    std::condition_variable changed;
    bool hanging = false;
    medium.onRead = [&](const RecordedRead &read) {
        if (read.offset != kBlock)
            return;
        std::unique_lock lock(mutex);
        hanging = true;
        changed.notify_all();
        changed.wait_for(lock, std::chrono::seconds(10), [&] { return cancel.load(); });
    };
    std::thread canceller([&] {
        std::unique_lock lock(mutex);
        changed.wait_for(lock, std::chrono::seconds(10), [&] { return hanging; });
        cancel = true;
        changed.notify_all();
    });

    const RunResult result =
        RunSearch(medium.Source(), {MatchInBlockTwo(), Direction::Forward, 0}, cancel, {}, EveryBlockReported());
    canceller.join();
    EXPECT_TRUE(hanging);
    EXPECT_EQ(result.end, RunEnd::Cancelled);
    EXPECT_EQ(medium.reads.size(), 2u);
}

// A slow matcher lets the reader run ahead: it still reads one block at a time, in order
// and adjoining, into no more than the run's buffers, and never more than they hold
// ahead of the matching.
TEST(SearchRunThreads, ReadsInOrderIntoAFewReusedBuffers)
{
    for (const Direction direction : {Direction::Forward, Direction::Backward}) {
        MemorySource medium;
        medium.bytes.resize(kBlocks * kBlock);
        const std::atomic<bool> cancel{false};
        std::uint64_t mostAhead = 0;
        const RunResult result = RunSearch(
            medium.Source(), {MatchInBlockTwo(), direction, direction == Direction::Forward ? 0 : kBlocks * kBlock},
            cancel,
            [&](const SearchProgress &p) {
                mostAhead = std::max(mostAhead, medium.bytesRequested.load() - p.bytesDone);
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            },
            EveryBlockReported());
        EXPECT_EQ(result.end, RunEnd::NotFound);
        EXPECT_LE(mostAhead, kRunBuffers * kBlock);
        EXPECT_EQ(medium.mostReadsInFlight.load(), 1);

        ASSERT_EQ(medium.reads.size(), kBlocks);
        std::set<const std::uint8_t *> buffers;
        for (std::size_t i = 0; i < medium.reads.size(); ++i) {
            const std::uint64_t block = direction == Direction::Forward ? i : kBlocks - 1 - i;
            EXPECT_EQ(medium.reads[i].offset, block * kBlock);
            EXPECT_EQ(medium.reads[i].size, kBlock);
            buffers.insert(medium.reads[i].buffer);
        }
        EXPECT_LE(buffers.size(), kRunBuffers);
    }
}

}  // namespace
