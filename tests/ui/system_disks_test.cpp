// `tarvin --system`: this machine's whole disks, from a fake sysfs tree that names real
// loop devices, so the test never depends on the machine's own disks. Needs root and
// loop devices; skips elsewhere.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "captured_run.h"
#include "disk_images.h"
#include "loop_device.h"

namespace {

using Outcome = CapturedRun;

class SystemDisksTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testimg::MakeStandardDisk(dir_.file("disk.img"));
        testimg::WriteFileBytes(dir_.file("blank.img"), 4 * 1024 * 1024 - 1, {0});
        std::string whyNot;
        disk_ = testimg::LoopDevice::Attach(dir_.file("disk.img"), &whyNot);
        if (disk_)
            blank_ = testimg::LoopDevice::Attach(dir_.file("blank.img"), &whyNot);
        if (!disk_ || !blank_)
            GTEST_SKIP() << whyNot;
        // The fake tree lists both loop devices with their backing files, and a RAM
        // disk that must be left out.
        for (const auto *device : {disk_.get(), blank_.get()}) {
            const std::string name = device->path().substr(5);
            const std::string folder = dir_.file("sys/block/" + name);
            ASSERT_EQ(std::system(("mkdir -p '" + folder + "/loop'").c_str()), 0);
            std::ofstream(folder + "/size") << "8192\n";
            std::ofstream(folder + "/loop/backing_file") << dir_.file(device == disk_.get() ? "disk.img" : "blank.img");
        }
        ASSERT_EQ(std::system(("mkdir -p '" + dir_.file("sys/block/ram0") + "'").c_str()), 0);
        std::ofstream(dir_.file("sys/block/ram0/size")) << "8192\n";
    }

    Outcome Run(const std::string &arguments)
    {
        return RunCaptured("TARVIN_SYSFS_ROOT='" + dir_.file("sys") + "' QT_QPA_PLATFORM=offscreen timeout 10 '" +
                               std::string(TARVIN_BINARY) + "' " + arguments,
                           dir_.path());
    }

    testimg::TempDir dir_;
    std::unique_ptr<testimg::LoopDevice> disk_, blank_;
};

// A blank disk is a disk too: a sector editor is what it needs.
TEST_F(SystemDisksTest, ListAttachesTheMachinesDisksBlankOnesToo)
{
    const Outcome listed = Run("--list --system");
    ASSERT_EQ(listed.status, 0) << listed.err;
    EXPECT_NE(listed.out.find("C:"), std::string::npos) << listed.out;
    EXPECT_NE(listed.out.find("D:"), std::string::npos) << listed.out;
    EXPECT_NE(listed.out.find("system disk " + disk_->path() + ": 8192 sectors, model \"" + dir_.file("disk.img") +
                              "\", serial \"\""),
              std::string::npos)
        << listed.out;
    EXPECT_EQ(listed.out.find("ram0"), std::string::npos) << listed.out;
    EXPECT_EQ(ListRow(listed.out, "2:").back(), blank_->path()) << listed.out;
    EXPECT_NE(listed.out.find("note: " + blank_->path() + ": no partition table or FAT volume recognised"),
              std::string::npos)
        << listed.out;
    EXPECT_EQ(listed.err, "");
}

TEST_F(SystemDisksTest, ReadOnlyAttachesEveryDiskReadOnly)
{
    const Outcome listed = Run("--list --read-only --system");
    ASSERT_EQ(listed.status, 0) << listed.err;
    EXPECT_NE(listed.out.find(disk_->path() + " (read-only)"), std::string::npos) << listed.out;
}

TEST_F(SystemDisksTest, SystemTakesNoDiskArguments)
{
    const Outcome refused = Run("--system " + dir_.file("disk.img"));
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find("--system takes no DISK"), std::string::npos) << refused.err;
}

}  // namespace
