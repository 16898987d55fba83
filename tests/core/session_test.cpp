// SPDX-License-Identifier: Apache-2.0
// Setting up the session from the machine, and the sector buffer's resizing.
#include <gtest/gtest.h>

#include <malloc.h>

#include <numeric>

#include "machine.h"
#include "machine_testing.h"
#include "session.h"

namespace {

// Only tears down: each test builds the machine and session itself, in the order it needs.
class SessionTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        ReleaseSessionState();
        MachineReset();
    }
};

TEST_F(SessionTest, DefaultsAndDrivesOfTheDemoMachine)
{
    MachineReset();
    ASSERT_EQ(MachineAttachDemoDisks(0), 0u);
    ASSERT_EQ(SetUpSessionState(), 1);

    ASSERT_NE(sessionState.sectorBuffer, nullptr);
    EXPECT_GE(malloc_usable_size(sessionState.sectorBuffer), 512u);
    // The one-sector buffer starts zero-filled.
    for (uint32_t i = 0; i < kSectorSize; ++i)
        ASSERT_EQ(sessionState.sectorBuffer[i], 0) << "byte " << i;
    // These values are defaults rather than read from the disks: the next test gets the same drive
    // and method with no disks attached.
    EXPECT_EQ(sessionState.currentDrive, 3u);
    EXPECT_EQ(sessionState.logicalDrive, 3u);
    EXPECT_EQ(sessionState.physicalDisk, 1u);
    EXPECT_EQ(sessionState.startSector, 0u);
    EXPECT_EQ(sessionState.sectorCount, 1u);
    EXPECT_EQ(sessionState.accessMethod, kMethodBytesLogical);
    EXPECT_EQ(sessionState.viewMode, kViewHex);
    // A:, C:, D:, E:; two partitionable disks.
    EXPECT_EQ(sessionState.driveMap, 0x1Du);
    EXPECT_EQ(sessionState.diskCount, 2u);
}

TEST_F(SessionTest, QueryDrivesFollowsTheMachine)
{
    MachineReset();
    ASSERT_EQ(MachineAttachDemoDisks(0), 0u);
    ASSERT_EQ(SetUpSessionState(), 1);
    ReleaseSessionState();

    // A second set-up starts from a clean record: nothing of the first one stays.
    MachineReset();
    // With no disks attached the drive map and disk count are zero, while the defaults stay.
    ASSERT_EQ(SetUpSessionState(), 1);
    EXPECT_EQ(sessionState.driveMap, 0u);
    EXPECT_EQ(sessionState.diskCount, 0u);
    EXPECT_EQ(sessionState.currentDrive, 3u);
    EXPECT_EQ(sessionState.accessMethod, kMethodBytesLogical);
}

TEST_F(SessionTest, ResizeKeepsTheLeadingBytes)
{
    ASSERT_EQ(SetUpSessionState(), 1);
    // Fills 7, 8 and onwards, wrapping after 255, so any shifted copy would differ.
    std::iota(sessionState.sectorBuffer, sessionState.sectorBuffer + kSectorSize, static_cast<unsigned char>(7));
    const std::vector<unsigned char> first(sessionState.sectorBuffer, sessionState.sectorBuffer + kSectorSize);

    // Growing to kMaxRunSectors sectors keeps the first sector's bytes.
    ASSERT_EQ(ResizeSectorBuffer(kMaxRunSectors * kSectorSize), 1);
    EXPECT_GE(malloc_usable_size(sessionState.sectorBuffer), kMaxRunSectors * kSectorSize);
    EXPECT_TRUE(std::equal(first.begin(), first.end(), sessionState.sectorBuffer));
    std::fill(sessionState.sectorBuffer + kSectorSize, sessionState.sectorBuffer + kMaxRunSectors * kSectorSize, 0xAB);

    // Shrinking back keeps the same leading 512 bytes and cuts off the 0xAB tail, the usable size
    // falling under 1024 again.
    ASSERT_EQ(ResizeSectorBuffer(kSectorSize), 1);
    EXPECT_LT(malloc_usable_size(sessionState.sectorBuffer), 1024u);
    EXPECT_TRUE(std::equal(first.begin(), first.end(), sessionState.sectorBuffer));
}

TEST_F(SessionTest, ResizeToNothingIsRefused)
{
    ASSERT_EQ(SetUpSessionState(), 1);
    unsigned char *before = sessionState.sectorBuffer;
    before[0] = 0x5A;
    // A size of 0 returns 0 and leaves both the pointer and its bytes as they were.
    EXPECT_EQ(ResizeSectorBuffer(0), 0);
    EXPECT_EQ(sessionState.sectorBuffer, before);
    EXPECT_EQ(sessionState.sectorBuffer[0], 0x5A);
}

TEST_F(SessionTest, ReleaseLeavesNoBuffer)
{
    ASSERT_EQ(SetUpSessionState(), 1);
    ReleaseSessionState();
    // Release leaves the pointer null rather than pointing at freed memory.
    EXPECT_EQ(sessionState.sectorBuffer, nullptr);
}

}  // namespace
