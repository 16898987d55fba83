// SPDX-License-Identifier: Apache-2.0
// A disk handle's write never lands in a drive that another handle, here or in another
// process, holds open deny-write or locked; the sectors outside it stay writable.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "dos_test_support.h"
#include "machine_journal.h"

namespace {

using namespace dostest;

// Sector 63 times 512 gives byte 32256, the offset DriveCFirstSector reads from the image file.
constexpr uint32_t kDriveCStart = 63;  // cylinder 0, head 1, sector 1

// Each test gets a freshly made standard disk image, attached as disk 0, with `disk_` opened on
// physical disk '1'. TearDown closes `disk_`, so a test that closes it must open it again before
// it ends.
class DiskWriteGuard : public MachineTest {
protected:
    void SetUp() override
    {
        MachineTest::SetUp();
        image_ = dir.file("disk.img");
        testimg::MakeStandardDisk(image_);
        // The disk has to be attached before OpenDisk can open a handle on it.
        ASSERT_EQ(MachineAttachDisk(image_.c_str(), 0), 0u);
        ASSERT_EQ(OpenDisk('1', &disk_), 0u);
    }
    void TearDown() override
    {
        CloseDisk(disk_);
        MachineTest::TearDown();
    }

    // One sector through the disk handle: C:'s first, or the gap before it.
    APIRET WriteDiskSector(bool insideDriveC)
    {
        // The fill byte differs by target, so a write into C: is told apart from one into the gap
        // before it.
        std::vector<unsigned char> data(512, insideDriveC ? 0xC1 : 0x61);
        auto packet = insideDriveC ? TrackPacket(0, 1, 0, 1, 63) : TrackPacket(0, 0, 1, 1, 63);
        return Ioctl(disk_, IOCTL_PHYSICALDISK, PDSK_WRITEPHYSTRACK, data.data(), 512, packet.data(),
                     ULONG(packet.size()));
    }

    std::vector<unsigned char> DriveCFirstSector() const
    {
        // Reads the image file directly, not through the machine, so it shows what really reached
        // the medium.
        return testimg::ReadFileBytes(image_, uint64_t{kDriveCStart} * 512, 512);
    }

    std::string image_;
    HFILE disk_ = 0;
};

TEST_F(DiskWriteGuard, DriveOpenDenyingWriteKeepsDiskWritesOut)
{
    const auto before = DriveCFirstSector();
    // Both open modes must keep the disk handle's write out of C:.
    for (ULONG mode : {kReadMode, kWriteMode}) {
        // Prints the mode in hex, so a failure names which open it came from.
        SCOPED_TRACE(::testing::Message() << std::hex << mode);
        HFILE drive = 0;
        ASSERT_EQ(Open("C:", mode, &drive), 0u);
        EXPECT_EQ(WriteDiskSector(true), ERROR_SHARING_VIOLATION);
        // The gap before C: stays writable, so the guard covers only C:'s sectors and not the
        // whole disk.
        EXPECT_EQ(WriteDiskSector(false), 0u);
        DosClose(drive);
    }
    // The refused writes left no partial data behind in C:.
    EXPECT_EQ(DriveCFirstSector(), before);
    // Once the drive handle is closed the guard is gone, and the same write goes through.
    EXPECT_EQ(WriteDiskSector(true), 0u);
}

TEST_F(DiskWriteGuard, LockedDriveKeepsDiskWritesOut)
{
    const auto before = DriveCFirstSector();
    HFILE drive = 0;
    // A query-mode open is enough to lock the drive.
    ASSERT_EQ(Open("C:", kQueryMode, &drive), 0u);
    unsigned char param = 0;
    ASSERT_EQ(Ioctl(drive, IOCTL_DISK, DSK_LOCKDRIVE, nullptr, 0, &param, 1), 0u);
    // A lock gives ERROR_DRIVE_LOCKED, not the sharing violation that a deny-write open gives.
    EXPECT_EQ(WriteDiskSector(true), ERROR_DRIVE_LOCKED);
    EXPECT_EQ(WriteDiskSector(false), 0u);
    EXPECT_EQ(DriveCFirstSector(), before);
    // The drive is unlocked before the last write, which must then succeed.
    ASSERT_EQ(Ioctl(drive, IOCTL_DISK, DSK_UNLOCKDRIVE, nullptr, 0, &param, 1), 0u);
    EXPECT_EQ(WriteDiskSector(true), 0u);
    DosClose(drive);
}

TEST_F(DiskWriteGuard, DriveHeldInAnotherProcessKeepsDiskWritesOut)
{
    const auto before = DriveCFirstSector();
    {
        // The other process's open lasts while `reader` is in scope, so the writes at the end of
        // this test only succeed after the block is left.
        HeldInAnotherProcess reader([](const std::string &) {
            HFILE drive = 0;
            return Open("C:", kReadMode, &drive);
        }, image_);
        // A zero result means the other open succeeded, so the sharing violation below comes from
        // it.
        ASSERT_EQ(reader.result(), 0u);
        EXPECT_EQ(WriteDiskSector(true), ERROR_SHARING_VIOLATION);
        EXPECT_EQ(WriteDiskSector(false), 0u);
    }
    EXPECT_EQ(DriveCFirstSector(), before);
    EXPECT_EQ(WriteDiskSector(true), 0u);
}

}  // namespace

namespace {

using namespace dostest;

// The image is cut to 100 sectors (51200 bytes) after it is attached. A write far past that point
// fails with ERROR_SECTOR_NOT_FOUND, and stat shows that the file was not extended.
TEST_F(MachineTest, ImageCutShortAfterAttachingNeverGrowsBack)
{
    const std::string image = dir.file("disk.img");
    testimg::MakeStandardDisk(image);
    ASSERT_EQ(MachineAttachDisk(image.c_str(), 0), 0u);
    const off_t cut = 100 * 512;
    ASSERT_EQ(truncate(image.c_str(), cut), 0);
    HFILE disk = 0;
    ASSERT_EQ(OpenDisk('1', &disk), 0u);
    std::vector<unsigned char> data(512, 0x5A);
    auto packet = TrackPacket(2, 0, 0, 1, 63);  // far beyond the cut
    EXPECT_EQ(Ioctl(disk, IOCTL_PHYSICALDISK, PDSK_WRITEPHYSTRACK, data.data(), 512, packet.data(),
                    ULONG(packet.size())),
              ERROR_SECTOR_NOT_FOUND);
    CloseDisk(disk);
    struct stat st;
    ASSERT_EQ(stat(image.c_str(), &st), 0);
    EXPECT_EQ(st.st_size, cut);
}

}  // namespace

namespace {

using namespace dostest;

// The callback stores the number of each entry it is passed into `newest`. If it is passed no
// entry, `newest` stays 0, which the caller rejects with ASSERT_NE.
uint64_t NewestEntry()
{
    uint64_t newest = 0;
    MachineJournalVisit(nullptr, 0, [](const MachineJournalEntry *e, void *context) {
        *static_cast<uint64_t *>(context) = e->number;
        return 1;
    }, &newest);
    return newest;
}

// An undo writes into a medium nobody has attached in this process; another program's
// deny-write open of the drive there still keeps it out.
TEST_F(DiskWriteGuard, UndoHonoursAnotherProcesssDenyWriteOpen)
{
    // The journal is configured before the write so that the write is recorded as an entry that
    // can be undone.
    ASSERT_EQ(MachineJournalConfigure(dir.file("journal").c_str(), 0), 0u);
    const auto before = DriveCFirstSector();
    ASSERT_EQ(WriteDiskSector(true), 0u);
    const uint64_t entry = NewestEntry();
    ASSERT_NE(entry, 0u);
    // The handle is closed and the machine reset so that no disk is attached in this process when
    // the undo runs.
    CloseDisk(disk_);
    disk_ = 0;
    MachineReset();

    MachineJournalUndoReport report = {};
    {
        HeldInAnotherProcess reader([](const std::string &image) {
            HFILE drive = 0;
            // The other process attaches the image itself and only opens C: if the attach
            // succeeded.
            const APIRET rc = MachineAttachDisk(image.c_str(), 0);
            return rc ? rc : Open("C:", kReadMode, &drive);
        }, image_);
        ASSERT_EQ(reader.result(), 0u);
        // The undo is refused with a sharing violation, and C:'s first sector still holds the new
        // data.
        EXPECT_EQ(MachineJournalUndo(entry, 0, &report), MACHINE_UNDO_FAILED);
        EXPECT_EQ(report.errorCode, ERROR_SHARING_VIOLATION);
        EXPECT_NE(DriveCFirstSector(), before);
    }
    // With the other process's open gone, the same entry undoes and the original sector comes
    // back.
    EXPECT_EQ(MachineJournalUndo(entry, 0, &report), MACHINE_UNDO_DONE);
    EXPECT_EQ(DriveCFirstSector(), before);
    MachineJournalConfigure("", 0);
    // The disk is attached and `disk_` opened again, because the reset dropped them and TearDown
    // closes `disk_`.
    ASSERT_EQ(MachineAttachDisk(image_.c_str(), 0), 0u);
    ASSERT_EQ(OpenDisk('1', &disk_), 0u);
}

}  // namespace
