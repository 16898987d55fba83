// SPDX-License-Identifier: Apache-2.0
// Share modes between handles and processes, read-only attachment, and device locks.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "dos_test_support.h"

namespace {

using namespace dostest;

// Opens C: of `image` in a forked child that attaches the image afresh, as a second
// copy of the program would; the open's code.
APIRET OpenInAnotherProcess(const std::string &image, ULONG mode)
{
    // The child starts from a reset machine and attaches the image itself, so the only thing it
    // shares with this process is the image file. The open's code goes back as the exit status,
    // and only its low eight bits reach the parent.
    const pid_t pid = ::fork();
    if (pid == 0) {
        MachineReset();
        HFILE h = 0;
        APIRET rc = MachineAttachDisk(image.c_str(), 0);
        // If the attach fails, its code becomes the exit status in place of the open's. The child
        // never closes h, because it exits right away.
        if (rc == 0)
            rc = Open("C:", mode, &h);
        ::_exit(int(rc));
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child killed by a signal gives ~0u, which matches no expected code, so the comparison
    // fails.
    return WIFEXITED(status) ? APIRET(WEXITSTATUS(status)) : APIRET(~0u);
}

// Each test starts with a fresh standard image in its own folder, attached as the only disk. The
// tests below use its drives C: and D: and its whole disk 1:.
class Sharing : public MachineTest {
protected:
    void SetUp() override
    {
        MachineTest::SetUp();
        testimg::MakeStandardDisk(dir.file("disk.img"));
        ASSERT_EQ(MachineAttachDisk(dir.file("disk.img").c_str(), 0), 0u);
    }
};

TEST_F(Sharing, SecondOpenOfADriveFollowsTheShareModes)
{
    // The first open stays held while the second is tried. Query opens get in beside a writer in
    // either order, while read and write opens shut each other out.
    const struct { ULONG first, second; APIRET expected; } cases[] = {
        {kReadMode, kReadMode, 0},
        {kReadMode, kWriteMode, ERROR_SHARING_VIOLATION},
        {kWriteMode, kReadMode, ERROR_SHARING_VIOLATION},
        {kWriteMode, kWriteMode, ERROR_SHARING_VIOLATION},
        {kWriteMode, kQueryMode, 0},
        {kQueryMode, kWriteMode, 0},
        {kQueryMode, kReadMode, 0},
        {0x8030, kReadMode, ERROR_SHARING_VIOLATION},  // deny read keeps readers out
        {0x8042, kReadMode, ERROR_SHARING_VIOLATION},  // a writer that denies nothing still meets deny-write
        {0x8041, 0x8041, 0},                            // two writers that deny nothing
    };
    // Each case closes what it opened and checks that no handle is left, so a handle from one row
    // cannot sway the next row's share check.
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << c.first << " then " << c.second);
        HFILE first = 0, second = 0;
        ASSERT_EQ(Open("C:", c.first, &first), 0u);
        EXPECT_EQ(Open("C:", c.second, &second), c.expected);
        // A refused open hands back no handle, so only a successful second open is closed.
        if (c.expected == 0) {
            EXPECT_EQ(DosClose(second), 0u);
        }
        EXPECT_EQ(DosClose(first), 0u);
        EXPECT_EQ(MachineTestOpenHandleCount(), 0u);
    }
}

// Every pair of the twelve direct-access open modes, the second open made in this process
// and in another one: refused exactly when one open denies what the other does. A read
// that denies nobody is a query and is never refused, nor refuses anybody.
TEST_F(Sharing, EveryPairOfOpenModesFollowsTheSharingRules)
{
    struct Mode {
        ULONG value;
        bool reads, writes, deniesRead, deniesWrite;
    };
    std::vector<Mode> modes;
    // Three access modes times four share modes give twelve modes. That makes 144 ordered pairs,
    // each tried here and in a child process.
    for (ULONG access : {OPEN_ACCESS_READONLY, OPEN_ACCESS_WRITEONLY, OPEN_ACCESS_READWRITE})
        for (ULONG share : {OPEN_SHARE_DENYREADWRITE, OPEN_SHARE_DENYWRITE, OPEN_SHARE_DENYREAD, OPEN_SHARE_DENYNONE})
            modes.push_back({OPEN_FLAGS_DASD | access | share, access != OPEN_ACCESS_WRITEONLY,
                             access != OPEN_ACCESS_READONLY,
                             share == OPEN_SHARE_DENYREADWRITE || share == OPEN_SHARE_DENYREAD,
                             share == OPEN_SHARE_DENYREADWRITE || share == OPEN_SHARE_DENYWRITE});
    // A reading open that denies nothing counts as a query, so deny-read never refuses it. For
    // example, READONLY|DENYREAD followed by READONLY|DENYNONE gives no conflict.
    auto visibleRead = [](const Mode &m) { return m.reads && (m.deniesRead || m.deniesWrite); };
    // The check is symmetric. For example, READONLY|DENYWRITE followed by WRITEONLY|DENYNONE
    // conflicts through a.deniesWrite && b.writes.
    auto conflict = [&](const Mode &a, const Mode &b) {
        return (a.deniesRead && visibleRead(b)) || (a.deniesWrite && b.writes) || (b.deniesRead && visibleRead(a)) ||
               (b.deniesWrite && a.writes);
    };
    const std::string image = dir.file("disk.img");
    for (const Mode &first : modes) {
        for (const Mode &second : modes) {
            SCOPED_TRACE(::testing::Message() << std::hex << first.value << " then " << second.value);
            const APIRET expected = conflict(first, second) ? ERROR_SHARING_VIOLATION : NO_ERROR;
            HFILE held = 0, h = 0;
            ASSERT_EQ(Open("C:", first.value, &held), 0u);
            EXPECT_EQ(Open("C:", second.value, &h), expected);
            if (expected == NO_ERROR) {
                EXPECT_EQ(DosClose(h), 0u);
            }
            // By this point h is already closed and only held remains, so the child meets this
            // process's held open alone.
            EXPECT_EQ(OpenInAnotherProcess(image, second.value), expected) << "another process";
            EXPECT_EQ(DosClose(held), 0u);
        }
    }
}

// C: and D: keep separate share records even though they sit on one disk, so two writers that both
// deny writing still both open.
TEST_F(Sharing, DrivesOfOneDiskAreSharedSeparately)
{
    HFILE c = 0, d = 0;
    ASSERT_EQ(Open("C:", kWriteMode, &c), 0u);
    EXPECT_EQ(Open("D:", kWriteMode, &d), 0u);
    DosClose(d);
    DosClose(c);
}

TEST_F(Sharing, ShareModesHoldAgainstAnotherProcess)
{
    HFILE writer = 0;
    ASSERT_EQ(Open("C:", kWriteMode, &writer), 0u);
    const std::string image = dir.file("disk.img");
    // Share records reach across processes that attach the same image file.
    EXPECT_EQ(OpenInAnotherProcess(image, kReadMode), ERROR_SHARING_VIOLATION);
    EXPECT_EQ(OpenInAnotherProcess(image, kQueryMode), 0u);
    DosClose(writer);
    // Once the writer closes, the same open that was refused now succeeds, so a record lasts only
    // as long as its handle.
    EXPECT_EQ(OpenInAnotherProcess(image, kReadMode), 0u);
}

// The fixture's writable attachment is dropped first, so the image can be attached again
// read-only.
TEST_F(Sharing, ReadOnlyAttachmentRefusesWriting)
{
    MachineReset();
    ASSERT_EQ(MachineAttachDisk(dir.file("disk.img").c_str(), MACHINE_READ_ONLY), 0u);
    EXPECT_EQ(ListDevices().front().readOnly, 1u);
    HFILE h = 0;
    EXPECT_EQ(Open("C:", kWriteMode, &h), ERROR_WRITE_PROTECT);
    ASSERT_EQ(Open("C:", kReadMode, &h), 0u);
    DosClose(h);

    ASSERT_EQ(OpenDisk('1', &h), 0u);
    std::vector<unsigned char> sector(512, 0x5A);
    // Cylinder 0, head 0, one sector from table index 0: the disk's first sector.
    auto packet = TrackPacket(0, 0, 0, 1, 63);
    EXPECT_EQ(Ioctl(h, IOCTL_PHYSICALDISK, PDSK_WRITEPHYSTRACK, sector.data(), 512, packet.data(),
                    ULONG(packet.size())),
              ERROR_WRITE_PROTECT);
    // Locking writes nothing, so it is allowed on a read-only attachment.
    EXPECT_EQ(Ioctl(h, IOCTL_PHYSICALDISK, PDSK_LOCKPHYSDRIVE, nullptr, 0), 0u);
    CloseDisk(h);
    // The image's first byte still reads 0 and not the 0x5A fill, so the refused track write left
    // the file untouched.
    EXPECT_EQ(testimg::ReadFileBytes(dir.file("disk.img"), 0, 1)[0], 0u);
}

TEST_F(Sharing, FileTheUserMayOnlyReadIsAttachedReadOnly)
{
    // Root ignores the 0444 mode, so the image would stay writable and the expectation below would
    // not hold.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root may write any file";
    MachineReset();
    ASSERT_EQ(::chmod(dir.file("disk.img").c_str(), 0444), 0);
    // The attach asks for no read-only flag and still succeeds, yet writes are refused because the
    // file itself cannot be written.
    ASSERT_EQ(MachineAttachDisk(dir.file("disk.img").c_str(), 0), 0u);
    HFILE h = 0;
    EXPECT_EQ(Open("C:", kWriteMode, &h), ERROR_WRITE_PROTECT);
}

TEST_F(Sharing, DiskLockCoversItsDrivesUntilUnlockOrClose)
{
    HFILE c = 0, d = 0, c2 = 0, disk = 0;
    // All three drive handles use query mode, so they never conflict, and only the locks decide
    // the results.
    ASSERT_EQ(Open("C:", kQueryMode, &c), 0u);
    ASSERT_EQ(Open("D:", kQueryMode, &d), 0u);
    ASSERT_EQ(Open("C:", kQueryMode, &c2), 0u);
    ASSERT_EQ(OpenDisk('1', &disk), 0u);

    EXPECT_EQ(Ioctl(c, IOCTL_DISK, DSK_LOCKDRIVE, nullptr, 0), 0u);
    // Locking again through the handle that already holds the lock succeeds. A second handle on
    // the same drive is refused.
    EXPECT_EQ(Ioctl(c, IOCTL_DISK, DSK_LOCKDRIVE, nullptr, 0), 0u) << "locking again on the same handle";
    EXPECT_EQ(Ioctl(c2, IOCTL_DISK, DSK_LOCKDRIVE, nullptr, 0), ERROR_DRIVE_LOCKED);
    EXPECT_EQ(Ioctl(d, IOCTL_DISK, DSK_LOCKDRIVE, nullptr, 0), 0u) << "another drive of the disk";
    // A whole-disk lock is refused while any drive of that disk is locked.
    EXPECT_EQ(Ioctl(disk, IOCTL_PHYSICALDISK, PDSK_LOCKPHYSDRIVE, nullptr, 0), ERROR_DRIVE_LOCKED);

    EXPECT_EQ(Ioctl(c, IOCTL_DISK, DSK_UNLOCKDRIVE, nullptr, 0), 0u);
    EXPECT_EQ(DosClose(d), 0u);  // closing drops its lock
    // The disk lock is granted only after C: is unlocked and D:'s lock has gone with its handle.
    EXPECT_EQ(Ioctl(disk, IOCTL_PHYSICALDISK, PDSK_LOCKPHYSDRIVE, nullptr, 0), 0u);
    EXPECT_EQ(Ioctl(c, IOCTL_DISK, DSK_LOCKDRIVE, nullptr, 0), ERROR_DRIVE_LOCKED);

    CloseDisk(disk);
    // Closing the disk handle released its disk lock, so C: can lock again.
    EXPECT_EQ(Ioctl(c, IOCTL_DISK, DSK_LOCKDRIVE, nullptr, 0), 0u);
    DosClose(c);
    DosClose(c2);
}

TEST_F(Sharing, RefusedLockHookRefusesOnlyTheNextLock)
{
    HFILE h = 0;
    ASSERT_EQ(Open("C:", kReadMode, &h), 0u);
    // The hook refuses exactly one lock request. The retry through the same handle succeeds and
    // can then be unlocked.
    MachineTestRefuseNextLock();
    EXPECT_EQ(Ioctl(h, IOCTL_DISK, DSK_LOCKDRIVE, nullptr, 0), ERROR_DRIVE_LOCKED);
    EXPECT_EQ(Ioctl(h, IOCTL_DISK, DSK_LOCKDRIVE, nullptr, 0), 0u);
    EXPECT_EQ(Ioctl(h, IOCTL_DISK, DSK_UNLOCKDRIVE, nullptr, 0), 0u);
    DosClose(h);
}

}  // namespace
