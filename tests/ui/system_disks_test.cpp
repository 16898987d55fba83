// SPDX-License-Identifier: Apache-2.0
// `tarvin --system`: this machine's whole disks, from a fake sysfs tree that names real
// loop devices, so the test never depends on the machine's own disks. The program runs
// on the tests' copy of libdoscalls.so, which lists that tree (FakeSysfs). Needs root
// and loop devices; skips elsewhere.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "captured_run.h"
#include "disk_images.h"
#include "loop_device.h"
#include "other_user.h"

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
        return RunCaptured(FakeSysfs(dir_.file("sys")) + " QT_QPA_PLATFORM=offscreen timeout 10 '" +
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

// A loop device's backing file names its model, and any USB stick may carry a model or
// serial of its choosing: neither reaches the terminal with its control characters.
TEST_F(SystemDisksTest, ModelsAndSerialsFromOutsideAreShownEscaped)
{
    const std::string folder = dir_.file("sys/block/" + disk_->path().substr(5));
    std::ofstream(folder + "/loop/backing_file") << "/srv/x\x1b]0;owned\x07\x1b[2J\xc2\x9b" "31m\n";
    std::ofstream(folder + "/serial") << "S\x1b[8mN\t1\n";
    const Outcome listed = Run("--list --system");
    ASSERT_EQ(listed.status, 0) << listed.err;
    EXPECT_NE(listed.out.find("model \"/srv/x\\x1b]0;owned\\x07\\x1b[2J\\u009b31m\", serial \"S\\x1b[8mN\\t1\"\n"),
              std::string::npos)
        << listed.out;
    for (const char c : listed.out + listed.err)
        EXPECT_TRUE(c == '\n' || static_cast<unsigned char>(c) >= 0x20) << int(c) << " in " << listed.out;
}

TEST_F(SystemDisksTest, SystemTakesNoDiskArguments)
{
    const Outcome refused = Run("--system " + dir_.file("disk.img"));
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find("--system takes no DISK"), std::string::npos) << refused.err;
}

// A machine where not every disk opens, run as the user "nobody": one loop device is
// nobody's own, the other stays root's alone, as the machine blocks a disk, and no disk
// service is there to open it instead; a third disk the listing names has gone from
// /dev since. Needs setpriv besides root and loop devices.
class UnopenableDisksTest : public ::testing::Test {
protected:

    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "needs root to make loop devices and to run as another user";
        if (::access("/usr/bin/setpriv", X_OK) != 0)
            GTEST_SKIP() << "setpriv is missing";
        gone_ = "/dev/sdzzz";
        if (::access(gone_.c_str(), F_OK) == 0)
            GTEST_SKIP() << gone_ << " exists on this machine";
        ASSERT_EQ(::chmod(dir_.path().c_str(), 0755), 0);
        testimg::MakeStandardDisk(dir_.file("usable.img"));
        testimg::MakeStandardDisk(dir_.file("blocked.img"));
        std::string whyNot;
        usable_ = testimg::LoopDevice::Attach(dir_.file("usable.img"), &whyNot);
        if (usable_)
            blocked_ = testimg::LoopDevice::Attach(dir_.file("blocked.img"), &whyNot);
        if (!usable_ || !blocked_)
            GTEST_SKIP() << whyNot;
        // udev sets a new device's owner on its own time: let it finish before ours.
        std::system("udevadm settle >/dev/null 2>&1");
        ASSERT_EQ(::stat(usable_->path().c_str(), &usableNode_), 0);
        ASSERT_EQ(::chown(usable_->path().c_str(), testimg::kNobody, testimg::kNobody), 0);
        ASSERT_EQ(::chmod(usable_->path().c_str(), 0600), 0);
        ASSERT_EQ(::mkdir(dir_.file("state").c_str(), 0700), 0);
        ASSERT_EQ(::chown(dir_.file("state").c_str(), testimg::kNobody, testimg::kNobody), 0);
        if (Run("sys", "/bin/sh -c 'exec 3<" + blocked_->path() + "'").status == 0)
            GTEST_SKIP() << "nobody may open " << blocked_->path() << " here";

        for (const std::string root : {"sys", "sys-unusable"}) {
            if (root == "sys")
                ListLoop(root, *usable_, "usable.img");
            ListLoop(root, *blocked_, "blocked.img");
            const std::string folder = dir_.file(root + "/block/" + gone_.substr(5));
            ASSERT_EQ(std::system(("mkdir -p '" + folder + "/device'").c_str()), 0);
            std::ofstream(folder + "/size") << "8192\n";
        }
    }

    void TearDown() override
    {
        if (usable_ && usableNode_.st_mode != 0) {
            ::chown(usable_->path().c_str(), usableNode_.st_uid, usableNode_.st_gid);
            ::chmod(usable_->path().c_str(), usableNode_.st_mode & 07777);
        }
    }

    void ListLoop(const std::string &root, const testimg::LoopDevice &device, const std::string &image)
    {
        const std::string folder = dir_.file(root + "/block/" + device.path().substr(5));
        ASSERT_EQ(std::system(("mkdir -p '" + folder + "/loop'").c_str()), 0);
        std::ofstream(folder + "/size") << "8192\n";
        std::ofstream(folder + "/loop/backing_file") << dir_.file(image);
    }

    // Runs `command` as nobody with the fake tree `root`, and a system bus that is not there.
    Outcome Run(const std::string &root, const std::string &command)
    {
        return RunCaptured(std::string(testimg::kRunAsNobody) + "env " +
                               FakeSysfs(dir_.file(root)) + " DBUS_SYSTEM_BUS_ADDRESS='unix:path=" + dir_.file("no-bus") +
                               "' XDG_STATE_HOME='" + dir_.file("state") +
                               "' QT_QPA_PLATFORM=offscreen timeout 20 " + command,
                           dir_.path());
    }

    // The two disks that did not attach have their lines, and the usable one none.
    void ExpectSkipped(const std::string &err)
    {
        EXPECT_NE(err.find("tarvin: " + blocked_->path() + ": skipped (error 5: "), std::string::npos) << err;
        EXPECT_NE(err.find("tarvin: " + gone_ + ": skipped (error 2: No such file or directory)\n"), std::string::npos)
            << err;
        EXPECT_EQ(err.find(usable_->path()), std::string::npos) << err;
        EXPECT_EQ(err.find("cannot attach"), std::string::npos) << err;
    }

    testimg::TempDir dir_;
    std::unique_ptr<testimg::LoopDevice> usable_, blocked_;
    struct stat usableNode_ = {};
    std::string gone_;
};

TEST_F(UnopenableDisksTest, ListSkipsTheDisksThatDoNotOpenAndAttachesTheRest)
{
    const Outcome listed = Run("sys", "'" + std::string(TARVIN_BINARY) + "' --list --system");
    ASSERT_EQ(listed.status, 0) << listed.err;
    const std::vector<std::string> disk = ListRow(listed.out, "1:");
    ASSERT_FALSE(disk.empty()) << listed.out;
    EXPECT_EQ(disk.back(), usable_->path()) << listed.out;
    EXPECT_FALSE(ListRow(listed.out, "C:").empty()) << listed.out;
    EXPECT_TRUE(ListRow(listed.out, "2:").empty()) << listed.out;
    ExpectSkipped(listed.err);
}

TEST_F(UnopenableDisksTest, WindowsStartWithTheDisksThatAttached)
{
    // The windows end after their first paint here.
    const Outcome started =
        Run("sys", "env LD_PRELOAD='" FIRST_PAINT_EXIT "' '" + std::string(TARVIN_BINARY) + "' --system");
    EXPECT_EQ(started.status, 0) << started.err;
    ExpectSkipped(started.err);
}

TEST_F(UnopenableDisksTest, NoDiskThatOpensIsStillAFailure)
{
    const Outcome refused = Run("sys-unusable", "'" + std::string(TARVIN_BINARY) + "' --list --system");
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.out, "");
    const std::string last = "tarvin: --system: this machine shows no disk Tarvin can attach\n";
    ASSERT_GE(refused.err.size(), last.size()) << refused.err;
    EXPECT_EQ(refused.err.substr(refused.err.size() - last.size()), last);
}

}  // namespace
