// SPDX-License-Identifier: Apache-2.0
// Runs of sectors through the track methods (LOG1 on drive C:, ABS on disk 1): the exact
// track calls a run makes, the lock, failing tracks and runs the device cannot hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "kelmor_access_methods.h"
#include "backend_fixture.h"
#include "doscalls.h"
#include "kelmor.h"
#include "machine.h"
#include "machine_testing.h"
#include "track_calls.h"

namespace kelmortest {
namespace {

using TrackAccessTest = BackendTest;

constexpr ULONG kLock = 0x00, kUnlock = 0x01, kGetParams = 0x63, kReadTrack = 0x64, kWriteTrack = 0x44;
constexpr unsigned char kUntouched = 0xA5;
constexpr ULONG kOpenForWriting = 0x8011;

struct ExpectedTrack {
    uint32_t cylinder, head, firstSector, sectorCount;
    size_t bufferOffset;
};

// Reads the run through the method while recording, and checks every track call against
// the table and the data against the disk.
void ExpectTrackCalls(const AccessMethod &method, uint32_t rba, uint32_t count,
                      const std::vector<ExpectedTrack> &expected,
                      const std::function<Bytes(uint32_t, uint32_t)> &diskSectors)
{
    SCOPED_TRACE(method.name);
    Bytes buffer(count * kSectorSize, kUntouched);
    MachineTestStartRecording();
    ASSERT_EQ(method.read(method.device, rba, count, buffer.data()), 0u);

    std::vector<ULONG> functions{kGetParams, kLock};
    functions.insert(functions.end(), expected.size(), kReadTrack);
    functions.push_back(kUnlock);
    EXPECT_EQ(RecordedFunctions(), functions);

    const std::vector<TrackCall> calls = RecordedTrackCalls();
    ASSERT_EQ(calls.size(), expected.size());
    for (size_t i = 0; i < calls.size(); ++i) {
        SCOPED_TRACE(i);
        const TrackCall &call = calls[i];
        EXPECT_EQ(call.category, method.category);
        EXPECT_EQ(call.cylinder, expected[i].cylinder);
        EXPECT_EQ(call.head, expected[i].head);
        EXPECT_LT(call.head, kHeads);
        EXPECT_EQ(call.firstSector, expected[i].firstSector);
        EXPECT_EQ(call.sectorCount, expected[i].sectorCount);
        EXPECT_TRUE(PacketTableIsConsecutive(call.packet, kSectorsPerTrack));
        EXPECT_EQ(call.data, buffer.data() + expected[i].bufferOffset);
        EXPECT_EQ(call.dataLength, expected[i].sectorCount * kSectorSize);
    }
    EXPECT_EQ(buffer, diskSectors(method.diskSector + rba, count));
}

TEST_P(TrackAccessTest, RunIsCutIntoTracks)
{
    auto disk = [this](uint32_t sector, uint32_t count) { return DiskSectors(sector, count); };
    for (const AccessMethod &method : kTrackMethods) {
        // Sectors 61-63 of the first track, then 1-5 of the next head.
        ExpectTrackCalls(method, 60, 8, {{0, 0, 60, 3, 0}, {0, 1, 0, 5, 1536}}, disk);
        // Last head of cylinder 0 on to head 0 of cylinder 1.
        ExpectTrackCalls(method, 16063, 4, {{0, 254, 61, 2, 0}, {1, 0, 0, 2, 1024}}, disk);
        // One sector, one call.
        ExpectTrackCalls(method, 5, 1, {{0, 0, 5, 1, 0}}, disk);
        // Whole tracks in the middle of a run move in one call each.
        ExpectTrackCalls(method, 62, 65, {{0, 0, 62, 1, 0}, {0, 1, 0, 63, 512}, {0, 2, 0, 1, 32768}}, disk);
    }
}

// An empty track run returns 0 before any device is opened, whatever the device: one
// that is missing, held by a writer or read-only. A byte count of 0 (method 2) opens its
// drive all the same and answers what the open answers.
TEST_P(TrackAccessTest, CountZeroTouchesNothing)
{
    struct Case {
        const char *situation;
        char drive, disk;
        bool heldByWriter, readOnly;
        uint32_t byteReadCode, byteWriteCode;
    };
    const Case cases[] = {
        {"attached", kDriveC, kDisk1, false, false, 0, 0},
        {"missing", kMissingDrive, kMissingDisk, false, false, 15, 15},
        {"held by a writer", kDriveC, kDisk1, true, false, 32, 32},
        {"read-only", kDriveC, kDisk1, false, true, 0, 19},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.situation);
        if (c.readOnly) {
            ASSERT_TRUE(Reattach(MACHINE_READ_ONLY));
        }
        HFILE writer = 0;
        ULONG action = 0;
        if (c.heldByWriter) {
            ASSERT_EQ(DosOpen("C:", &writer, &action, 0, 0, 1, kOpenForWriting, nullptr), 0u);
        }
        const uint32_t handlesBefore = MachineTestOpenHandleCount();
        Bytes buffer(kSectorSize, kUntouched);
        MachineTestStartRecording();
        EXPECT_EQ(LOG1_ReadSectors(c.drive, 0, 0, buffer.data(), 1), 0u);
        EXPECT_EQ(LOG1_WriteSectors(c.drive, 0, 0, buffer.data(), 1), 0u);
        EXPECT_EQ(ABS_ReadSectors(c.disk, 0, 0, buffer.data(), 1), 0u);
        EXPECT_EQ(ABS_WriteSectors(c.disk, 0, 0, buffer.data(), 1), 0u);
        EXPECT_TRUE(MachineTestRecordedCalls().empty());
        EXPECT_EQ(LOG2_ReadBytes(c.drive, 0, 0, buffer.data()), c.byteReadCode);
        EXPECT_EQ(LOG2_WriteBytes(c.drive, 0, 0, buffer.data()), c.byteWriteCode);
        EXPECT_EQ(MachineTestOpenHandleCount(), handlesBefore);
        EXPECT_EQ(buffer, Bytes(kSectorSize, kUntouched));
        if (c.heldByWriter)
            DosClose(writer);
    }
}

TEST_P(TrackAccessTest, MissingDeviceReturnsTheOpenCode)
{
    Bytes buffer(kSectorSize);
    EXPECT_EQ(LOG1_ReadSectors(kMissingDrive, 0, 1, buffer.data(), 0), 15u);
    EXPECT_EQ(LOG1_WriteSectors(kMissingDrive, 0, 1, buffer.data(), 1), 15u);
    EXPECT_EQ(ABS_ReadSectors(kMissingDisk, 0, 1, buffer.data(), 0), 15u);
    EXPECT_EQ(ABS_WriteSectors(kMissingDisk, 0, 1, buffer.data(), 1), 15u);
}

TEST_P(TrackAccessTest, RefusedLockIsIgnoredUnlessRequired)
{
    for (const AccessMethod &method : kTrackMethods) {
        SCOPED_TRACE(method.name);
        const Bytes before = DiskSectors(method.diskSector + 100, 2);
        auto read = method.category == 8 ? LOG1_ReadSectors : ABS_ReadSectors;
        auto write = method.category == 8 ? LOG1_WriteSectors : ABS_WriteSectors;

        // Any requirement other than 1 reads unlocked, and still sends the unlock.
        for (uint32_t requirement : {0u, 2u}) {
            Bytes buffer(2 * kSectorSize, kUntouched);
            MachineTestRefuseNextLock();
            MachineTestStartRecording();
            EXPECT_EQ(read(method.device, 100, 2, buffer.data(), requirement), 0u);
            EXPECT_EQ(buffer, before);
            EXPECT_EQ(RecordedFunctions(), (std::vector<ULONG>{kGetParams, kLock, kReadTrack, kUnlock}));
        }

        const uint32_t handlesBefore = MachineTestOpenHandleCount();
        const Bytes pattern = Pattern(2, 1);
        MachineTestRefuseNextLock();
        MachineTestStartRecording();
        EXPECT_EQ(write(method.device, 100, 2, pattern.data(), 1), 108u);
        EXPECT_EQ(RecordedFunctions(), (std::vector<ULONG>{kGetParams, kLock}));
        EXPECT_EQ(DiskSectors(method.diskSector + 100, 2), before);
        EXPECT_EQ(MachineTestOpenHandleCount(), handlesBefore);
    }
}

// Tracks of the run 60..130: sectors 60-62, 63-125 and 126-130 of the method's addressing.
TEST_P(TrackAccessTest, FailingTrackEndsTheRun)
{
    for (const AccessMethod &method : kTrackMethods) {
        SCOPED_TRACE(method.name);
        const uint32_t handlesBefore = MachineTestOpenHandleCount();
        MachineTestInjectError(method.device, 100, 30);
        Bytes buffer(71 * kSectorSize, kUntouched);
        MachineTestStartRecording();
        EXPECT_EQ(method.read(method.device, 60, 71, buffer.data()), 30u);
        std::vector<TrackCall> calls = RecordedTrackCalls();
        ASSERT_EQ(calls.size(), 2u);
        EXPECT_EQ(calls[0].result, 0u);
        EXPECT_EQ(calls[1].result, 30u);
        EXPECT_EQ(RecordedFunctions().back(), kUnlock);
        MachineTestClearHooks();
        EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 3 * kSectorSize), DiskSectors(method.diskSector + 60, 3));

        // A write stops the same way: the first track is written in full, the third not at all.
        const Bytes before = DiskSectors(method.diskSector + 60, 71);
        const Bytes pattern = Pattern(71, 2);
        MachineTestInjectError(method.device, 100, 29);
        MachineTestStartRecording();
        EXPECT_EQ(method.write(method.device, 60, 71, pattern.data()), 29u);
        calls = RecordedTrackCalls();
        ASSERT_EQ(calls.size(), 2u);
        EXPECT_EQ(calls[1].function, kWriteTrack);
        MachineTestClearHooks();
        const Bytes after = DiskSectors(method.diskSector + 60, 71);
        EXPECT_TRUE(std::equal(after.begin(), after.begin() + 3 * kSectorSize, pattern.begin()));
        EXPECT_TRUE(std::equal(after.begin() + 66 * kSectorSize, after.end(), before.begin() + 66 * kSectorSize));
        EXPECT_EQ(MachineTestOpenHandleCount(), handlesBefore);
    }
}

// A run that does not fit the device moves nothing: no stale bytes handed out as disk
// contents, no partial write.
TEST_P(TrackAccessTest, RunPastTheEndMovesNothing)
{
    for (const AccessMethod &method : kTrackMethods) {
        SCOPED_TRACE(method.name);
        const uint32_t size = SectorCount(method.device);
        Bytes buffer(4 * kSectorSize, kUntouched);
        EXPECT_EQ(method.read(method.device, size - 2, 2, buffer.data()), 0u);

        buffer.assign(4 * kSectorSize, kUntouched);
        MachineTestStartRecording();
        EXPECT_EQ(method.read(method.device, size - 2, 4, buffer.data()), 27u);
        EXPECT_EQ(method.read(method.device, size, 1, buffer.data()), 27u);
        // The end of a run near 2^32 must not wrap round to the start of the device.
        EXPECT_EQ(method.read(method.device, 0xFFFFFFFEu, 4, buffer.data()), 27u);
        EXPECT_TRUE(RecordedTrackCalls().empty());
        EXPECT_EQ(buffer, Bytes(4 * kSectorSize, kUntouched));

        const Bytes tail = DiskSectors(method.diskSector + size - 2, 2);
        const Bytes pattern = Pattern(4, 3);
        EXPECT_EQ(method.write(method.device, size - 2, 4, pattern.data()), 27u);
        EXPECT_EQ(DiskSectors(method.diskSector + size - 2, 2), tail);
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, TrackAccessTest,
                         testing::Values(Backend::ImageFile, Backend::DemoMachine, Backend::LoopDevice),
                         BackendName);

}  // namespace
}  // namespace kelmortest
