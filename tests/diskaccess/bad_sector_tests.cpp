// SPDX-License-Identifier: Apache-2.0
// One unreadable sector on a block device fails only the transfers that touch it: its
// seven neighbours in the same 4 KiB page stay readable and writable through every
// method. The medium is a FUSE file with one bad sector under a loop device; needs root,
// FUSE and loop devices, and skips elsewhere.
#include <gtest/gtest.h>

#include <csignal>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "kelmor_access_methods.h"
#include "backend_fixture.h"
#include "kelmor.h"
#include "machine.h"
#include "machine_testing.h"

namespace kelmortest {
namespace {

constexpr uint32_t kBadSector = 1065;      // of disk 1, inside drive C:
constexpr uint32_t kPageStart = 1064;      // the 4 KiB page around it
constexpr uint32_t kSectorsPerPage = 8;

class BadSectorTest : public testing::Test {
protected:
    void SetUp() override
    {
#ifndef FAULTY_MEDIUM_PATH
        GTEST_SKIP() << "built without the FUSE library";
#else
        if (geteuid() != 0 || access("/dev/fuse", R_OK | W_OK) != 0)
            GTEST_SKIP() << "needs root and /dev/fuse";
        MachineReset();
        image_ = dir_.file("disk.img");
        testimg::MakeStandardDisk(image_);
        mountPoint_ = dir_.file("medium");
        ASSERT_EQ(mkdir(mountPoint_.c_str(), 0700), 0);
        server_ = fork();
        ASSERT_GE(server_, 0);
        if (server_ == 0) {
            const std::string bad = std::to_string(kBadSector);
            execl(FAULTY_MEDIUM_PATH, "faulty_medium", image_.c_str(), bad.c_str(), mountPoint_.c_str(), nullptr);
            _exit(127);
        }
        const std::string served = mountPoint_ + "/disk";
        struct stat st;
        for (int i = 0; i < 100 && stat(served.c_str(), &st) != 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (stat(served.c_str(), &st) != 0)
            GTEST_SKIP() << "the FUSE medium did not come up";
        std::string whyNot;
        loop_ = LoopDevice::Attach(served, &whyNot);
        if (!loop_)
            GTEST_SKIP() << whyNot;
        ASSERT_EQ(MachineAttachDisk(loop_->path().c_str(), 0), 0u);
#endif
    }

    void TearDown() override
    {
        MachineReset();
        loop_.reset();
        if (server_ > 0) {
            umount2(mountPoint_.c_str(), MNT_DETACH);
            kill(server_, SIGTERM);
            waitpid(server_, nullptr, 0);
        }
    }

    Bytes ImageSectors(uint32_t sector, uint32_t count) const
    {
        return testimg::ReadFileBytes(image_, uint64_t{sector} * kSectorSize, uint64_t{count} * kSectorSize);
    }

    testimg::TempDir dir_;
    std::string image_;
    std::string mountPoint_;
    pid_t server_ = -1;
    std::unique_ptr<LoopDevice> loop_;
};

TEST_F(BadSectorTest, NeighboursInTheSamePageStayReadableAndWritable)
{
    for (uint32_t sector = kPageStart; sector < kPageStart + kSectorsPerPage; ++sector) {
        SCOPED_TRACE("disk sector " + std::to_string(sector));
        const bool bad = sector == kBadSector;
        for (const AccessMethod &method : kAllMethods) {
            SCOPED_TRACE(method.name);
            const uint32_t rba = sector - method.diskSector;
            Bytes buffer(kSectorSize);
            const uint32_t read = method.read(method.device, rba, 1, buffer.data());
            const Bytes pattern = Pattern(1, sector);
            const uint32_t written = method.write(method.device, rba, 1, pattern.data());
            if (bad) {
                EXPECT_EQ(read, 30u);
                // 30 when the journal could not read the old contents to keep them.
                EXPECT_TRUE(written == 29u || written == 30u) << "write gave " << written;
                continue;
            }
            EXPECT_EQ(read, 0u);
            EXPECT_EQ(written, 0u);
            EXPECT_EQ(ImageSectors(sector, 1), pattern);
        }
    }
}

TEST_F(BadSectorTest, OnlyTheTrackCallHoldingTheBadSectorFails)
{
    // Disk sectors 1008 to 1070 are one track (cylinder 0, head 16); the track before it
    // is whole and healthy.
    Bytes buffer(2 * 63 * kSectorSize);
    EXPECT_EQ(ABS_ReadSectors(kDisk1, 945, 63, buffer.data(), 0), 0u);
    EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 63 * kSectorSize), ImageSectors(945, 63));
    EXPECT_EQ(ABS_ReadSectors(kDisk1, 945, 126, buffer.data(), 0), 30u);
    EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 63 * kSectorSize), ImageSectors(945, 63))
        << "the track before the bad one is complete";
}

}  // namespace
}  // namespace kelmortest
