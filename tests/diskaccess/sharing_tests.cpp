// SPDX-License-Identifier: Apache-2.0
// Other users of a drive, and disks the machine may only read.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include "kelmor_access_methods.h"
#include "backend_fixture.h"
#include "doscalls.h"
#include "kelmor.h"
#include "machine.h"

namespace kelmortest {
namespace {

using SharingTest = BackendTest;

// The open mode ReadingHandle passes to DosOpen; these tests rely on it counting as a reader of
// the drive.
constexpr ULONG kOpenForReading = 0x8020;

// Holds drive C: open for reading, as another program reading the drive would.
class ReadingHandle {
public:
    // rc_ keeps the result of the open, and the destructor closes the handle only when that result
    // was 0.
    ReadingHandle() { rc_ = DosOpen("C:", &handle_, &action_, 0, 0, 1, kOpenForReading, nullptr); }
    ~ReadingHandle()
    {
        if (rc_ == 0)
            DosClose(handle_);
    }
    APIRET rc() const { return rc_; }

private:
    HFILE handle_ = 0;
    ULONG action_ = 0;
    APIRET rc_;
};

// With a reader on the drive, writers are turned away and readers let in.
void ExpectWritersRefusedReadersAdmitted()
{
    const Bytes pattern = Pattern(1, 30);
    // Both write methods are refused with code 32 while a reader holds the drive.
    EXPECT_EQ(LOG2_WriteBytes(kDriveC, 0, kSectorSize, pattern.data()), 32u);
    EXPECT_EQ(LOG1_WriteSectors(kDriveC, 0, 1, pattern.data(), 1), 32u);
    Bytes buffer(kSectorSize);
    EXPECT_EQ(LOG2_ReadBytes(kDriveC, 0, kSectorSize, buffer.data()), 0u);
    EXPECT_EQ(LOG1_ReadSectors(kDriveC, 0, 1, buffer.data(), 0), 0u);
}

TEST_P(SharingTest, ReaderInThisProcessKeepsWritersOut)
{
    // The sector is saved to show that the refused writes left it as it was.
    const Bytes before = DiskSectors(kHiddenSectorsC, 1);
    {
        ReadingHandle reader;
        ASSERT_EQ(reader.rc(), 0u);
        ExpectWritersRefusedReadersAdmitted();
    }
    EXPECT_EQ(DiskSectors(kHiddenSectorsC, 1), before);
    // With the reader gone, writing is allowed again; writing back the saved bytes leaves the disk
    // unchanged.
    EXPECT_EQ(LOG2_WriteBytes(kDriveC, 0, kSectorSize, before.data()), 0u);
}

TEST_P(SharingTest, ReaderInAnotherProcessKeepsWritersOut)
{
    const Bytes before = DiskSectors(kHiddenSectorsC, 1);
    // `ready` carries the child's open result to the parent; `release` tells the child when it may
    // exit.
    int ready[2], release[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(release), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child opens the drive afresh, reports, and holds it until told to let go.
        ReadingHandle reader;
        // The open result is cut to one byte to fit a single pipe message; 0 means the open
        // worked.
        unsigned char rc = static_cast<unsigned char>(reader.rc());
        char go;
        // Exit status 2 reports a failed pipe transfer to the parent.
        if (write(ready[1], &rc, 1) != 1 || read(release[0], &go, 1) != 1)
            _exit(2);
        // _exit ends the child at once, without running destructors, atexit handlers or the test
        // framework's teardown in the forked copy.
        _exit(0);
    }
    // 0xFF is a start value the check below rejects if the child's byte never arrives.
    unsigned char childRc = 0xFF;
    // Blocks until the child holds the drive open, so the checks below run while it is held.
    ASSERT_EQ(read(ready[0], &childRc, 1), 1);
    EXPECT_EQ(childRc, 0u);
    ExpectWritersRefusedReadersAdmitted();

    char go = 1;
    EXPECT_EQ(write(release[1], &go, 1), 1);
    int status = 0;
    EXPECT_EQ(waitpid(child, &status, 0), child);
    // A zero exit also shows that the child received the release byte.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    for (int fd : {ready[0], ready[1], release[0], release[1]})
        close(fd);

    EXPECT_EQ(DiskSectors(kHiddenSectorsC, 1), before);
    EXPECT_EQ(LOG2_WriteBytes(kDriveC, 0, kSectorSize, before.data()), 0u);
}

TEST_P(SharingTest, ReadOnlyDiskIsReadButNeverWritten)
{
    ASSERT_TRUE(Reattach(MACHINE_READ_ONLY));
    const Bytes before = DiskSectors(kHiddenSectorsC + 10, 2);
    const Bytes pattern = Pattern(2, 31);
    for (const AccessMethod &method : kAllMethods) {
        SCOPED_TRACE(method.name);
        // Shifting by the method's own start sector makes every method address the same physical
        // sectors.
        const uint32_t rba = kHiddenSectorsC + 10 - method.diskSector;
        Bytes buffer(2 * kSectorSize);
        EXPECT_EQ(method.read(method.device, rba, 2, buffer.data()), 0u);
        EXPECT_EQ(buffer, before);
        // Every method refuses the write with code 19, and the check below confirms no sector
        // changed.
        EXPECT_EQ(method.write(method.device, rba, 2, pattern.data()), 19u);
    }
    EXPECT_EQ(DiskSectors(kHiddenSectorsC + 10, 2), before);
}

INSTANTIATE_TEST_SUITE_P(Backends, SharingTest,
                         testing::Values(Backend::ImageFile, Backend::DemoMachine, Backend::LoopDevice),
                         BackendName);

}  // namespace
}  // namespace kelmortest
