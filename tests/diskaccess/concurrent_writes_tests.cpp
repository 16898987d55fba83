// SPDX-License-Identifier: Apache-2.0
// Two programs writing the same run at once, through any two access methods and lock
// requirements: whatever each call answers, the run afterwards is wholly one writer's
// (or untouched), never a mix of both.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <sched.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "backend_fixture.h"
#include "disk_images.h"
#include "kelmor.h"
#include "machine.h"
#include "machine_testing.h"

namespace kelmortest {
namespace {

// 16 sectors from C:'s sector 55: they cross from one track into the next, so the track
// methods need two calls for them.
constexpr uint32_t kDriveRba = 55;
// Drive RBA 55 is disk sector 118. The run covers 118 to 133 and crosses the track boundary at 126
// (2·63), so it splits into 118–125 and 126–133.
constexpr uint32_t kRunSectors = 16;
// Stamp keeps only round & 0x3F, so rounds 0 and 64 write the same byte. Each check compares only
// against the current round's stamps.
constexpr int kRounds = 100;

struct Writer {
    const char *name;
    uint32_t (*write)(const void *buffer);
};

// All five writers target the same 16 sectors: LOG1 by drive RBA, LOG2 by byte offset, and ABS by
// disk sector 63 + 55. The last argument is the lock requirement.
const Writer kWriters[] = {
    {"LOG1 lock 0", [](const void *b) { return LOG1_WriteSectors(kDriveC, kDriveRba, kRunSectors, b, 0); }},
    {"LOG1 lock 1", [](const void *b) { return LOG1_WriteSectors(kDriveC, kDriveRba, kRunSectors, b, 1); }},
    {"LOG2", [](const void *b) {
         return LOG2_WriteBytes(kDriveC, kDriveRba * kSectorSize, kRunSectors * kSectorSize, b);
     }},
    {"ABS lock 0", [](const void *b) {
         return ABS_WriteSectors(kDisk1, kHiddenSectorsC + kDriveRba, kRunSectors, b, 0);
     }},
    {"ABS lock 1", [](const void *b) {
         return ABS_WriteSectors(kDisk1, kHiddenSectorsC + kDriveRba, kRunSectors, b, 1);
     }},
};
// Five writers, counted from the table so that EveryPair follows any change to it.
constexpr int kWriterCount = sizeof kWriters / sizeof kWriters[0];

// What the two writer processes and the referee share.
struct Arena {
    // Set by the referee to the round the writers may start. It begins at -1, so no writer moves
    // before round 0.
    std::atomic<int> round;
    // Bumped once per write by each writer, so after round r both are done when it reaches 2·(r +
    // 1).
    std::atomic<int> finished;
    // Return codes per side and round. The referee reads them only after finished shows both
    // writes are done.
    uint32_t results[2][kRounds];
};

// Every byte of a writer's run in one round carries the writer and the round.
unsigned char Stamp(int writer, int round) { return static_cast<unsigned char>((writer + 1) << 6 | (round & 0x3F)); }

// Runs in a forked child. For each round it spins until the referee releases that round, fills the
// run with its own stamp, writes it, records the result and then bumps finished.
void RunWriter(Arena *arena, int side, const Writer &writer)
{
    Bytes data(kRunSectors * kSectorSize);
    for (int r = 0; r < kRounds; ++r) {
        while (arena->round.load() < r)
            sched_yield();
        std::fill(data.begin(), data.end(), Stamp(side, r));
        arena->results[side][r] = writer.write(data.data());
        arena->finished.fetch_add(1);
    }
}

// The parameter is a pair of indices into kWriters.
class ConcurrentWritesTest : public testing::TestWithParam<std::pair<int, int>> {
protected:
    void SetUp() override
    {
        MachineReset();
        image_ = dir_.file("disk.img");
        testimg::MakeStandardDisk(image_);
        ASSERT_EQ(MachineAttachDisk(image_.c_str(), 0), 0u);
    }
    void TearDown() override { MachineReset(); }

    // Reads the run straight from the image file at disk sector 63 + 55, not through any access
    // method.
    Bytes Run() const
    {
        return testimg::ReadFileBytes(image_, uint64_t{kHiddenSectorsC + kDriveRba} * kSectorSize,
                                      kRunSectors * kSectorSize);
    }

    testimg::TempDir dir_;
    std::string image_;
};

// True when every byte equals the first, that is, when the run is one stamp or unchanged filler.
bool Uniform(const Bytes &run) { return std::all_of(run.begin(), run.end(), [&](unsigned char b) { return b == run[0]; }); }

TEST_P(ConcurrentWritesTest, RunIsWhollyOneWritersAfterEveryRound)
{
    const Writer &first = kWriters[GetParam().first];
    const Writer &second = kWriters[GetParam().second];
    // Shared anonymous memory stays shared after fork, so both children and the referee see one
    // Arena. Placement new constructs its atomics there.
    void *shared = mmap(nullptr, sizeof(Arena), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(shared, MAP_FAILED);
    auto *arena = new (shared) Arena{};
    arena->round = -1;

    pid_t children[2];
    // Both children are forked while round is still -1. Each leaves by _exit, so the child runs no
    // test teardown or exit handlers.
    for (int side = 0; side < 2; ++side) {
        children[side] = fork();
        ASSERT_GE(children[side], 0);
        if (children[side] == 0) {
            RunWriter(arena, side, side == 0 ? first : second);
            _exit(0);
        }
    }

    // previous starts as the run's contents before any write.
    Bytes previous = Run();
    int mixed = 0;
    // The loop stops at the first mixed round, so a single failure is reported once.
    for (int r = 0; r < kRounds && mixed == 0; ++r) {
        // Releases both writers for round r, then waits until both have recorded their result.
        arena->round.store(r);
        while (arena->finished.load() < 2 * (r + 1))
            sched_yield();
        const Bytes run = Run();
        const uint32_t a = arena->results[0][r], b = arena->results[1][r];
        for (uint32_t rc : {a, b})
            EXPECT_TRUE(rc == 0 || rc == 32 || rc == 33 || rc == 108) << "round " << r << " gave " << rc;
        // The run is whole only when every byte carries one writer's stamp for this round. A run
        // that is not whole but equals the previous one counts as untouched.
        const bool whole = Uniform(run) && (run[0] == Stamp(0, r) || run[0] == Stamp(1, r));
        if (!whole && run != previous) {
            ++mixed;
            ADD_FAILURE() << "round " << r << ": " << first.name << " gave " << a << ", " << second.name << " gave " << b
                          << ", and the run holds a mix";
        }
        // When both writers report failure, the run must not have changed at all.
        if (a != 0 && b != 0) {
            EXPECT_EQ(run, previous) << "round " << r << ": both refused, yet the run changed";
        }
        previous = run;
    }
    // After an early stop the children still wait on later rounds. Storing kRounds releases all of
    // them, so they finish and can be reaped.
    if (mixed)
        arena->round.store(kRounds);  // let the writers run out
    for (pid_t child : children) {
        int status = 0;
        EXPECT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    munmap(shared, sizeof(Arena));
}

// Pairs with i ≤ j, including each writer against itself: 5 + 4 + 3 + 2 + 1 = 15 pairs.
std::vector<std::pair<int, int>> EveryPair()
{
    std::vector<std::pair<int, int>> pairs;
    for (int i = 0; i < kWriterCount; ++i)
        for (int j = i; j < kWriterCount; ++j)
            pairs.emplace_back(i, j);
    return pairs;
}

// Turns every non-alphanumeric character into '_', e.g. "LOG1 lock 0" against "LOG2" becomes
// "LOG1_lock_0_against_LOG2".
std::string PairName(const testing::TestParamInfo<std::pair<int, int>> &info)
{
    std::string name = std::string(kWriters[info.param.first].name) + "_against_" + kWriters[info.param.second].name;
    for (char &c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Methods, ConcurrentWritesTest, testing::ValuesIn(EveryPair()), PairName);

}  // namespace
}  // namespace kelmortest
