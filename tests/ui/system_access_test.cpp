// SPDX-License-Identifier: Apache-2.0
// A block device the user may not open, attached through the system's disk service: a
// stand-in UDisks2 service (tests/support/udisks_stand_in.py) on a private bus, the real
// program and a real loop device, run as the user "nobody". Needs root, loop devices,
// dbus-daemon, python3 with dbus and gi, and setpriv; skips where any is missing.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "captured_run.h"
#include "disk_images.h"
#include "loop_device_fixture.h"
#include "other_user.h"

namespace {


using Outcome = CapturedRun;

bool Exists(const std::string &path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

bool WaitFor(const std::string &path)
{
    for (int i = 0; i < 200 && !Exists(path); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    return Exists(path);
}

// A background process, ended when this goes.
class Background {
public:
    explicit Background(const std::vector<std::string> &argv)
    {
        pid_ = ::fork();
        if (pid_ == 0) {
            std::vector<char *> args;
            for (const std::string &a : argv)
                args.push_back(const_cast<char *>(a.c_str()));
            args.push_back(nullptr);
            ::execv(args[0], args.data());
            ::_exit(127);
        }
    }
    ~Background()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    Background(const Background &) = delete;
    Background &operator=(const Background &) = delete;

private:
    pid_t pid_ = -1;
};

class SystemAccessTest : public testimg::StandardDiskOnLoopDevice<> {
protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "needs root to make a loop device and to run as another user";
        for (const char *tool : {"/usr/bin/dbus-daemon", "/usr/bin/setpriv"})
            if (!Exists(tool))
                GTEST_SKIP() << tool << " is missing";
        if (std::system("/usr/bin/python3 -c 'import dbus, gi' 2>/dev/null") != 0)
            GTEST_SKIP() << "python3 lacks the dbus or gi module";
        ASSERT_EQ(::chmod(folder.path().c_str(), 0755), 0);
        StandardDiskOnLoopDevice::SetUp();
        if (IsSkipped())
            return;
        for (const char *name : {"runtime", "state"}) {
            ASSERT_EQ(::mkdir(folder.file(name).c_str(), 0700), 0);
            ASSERT_EQ(::chown(folder.file(name).c_str(), testimg::kNobody, testimg::kNoGroup), 0);
        }
        ASSERT_NE(Run("/bin/sh -c 'exec 3<" + loop + "'").status, 0) << "nobody can open the device directly";

        address_ = "unix:path=" + folder.file("bus");
        bus_ = std::make_unique<Background>(std::vector<std::string>{
            "/usr/bin/dbus-daemon", "--nofork", "--config-file=" TARVIN_SOURCE_DIR "/tests/support/private_system_bus.conf",
            "--address=" + address_});
        ASSERT_TRUE(WaitFor(folder.file("bus")));
        log_ = folder.file("calls.log");
        service_ = std::make_unique<Background>(std::vector<std::string>{
            "/usr/bin/python3", TARVIN_SOURCE_DIR "/tests/support/udisks_stand_in.py", "--address", address_,
            "--device", loop, "--log", log_});
        ASSERT_TRUE(WaitFor(log_ + ".ready"));
    }

    void TearDown() override
    {
        service_.reset();
        bus_.reset();
        StandardDiskOnLoopDevice::TearDown();
    }

    // Runs `command` as nobody, with the private bus as the system bus.
    Outcome Run(const std::string &command)
    {
        return RunCaptured(std::string(testimg::kRunAsNobody) + "env QT_QPA_PLATFORM=offscreen"
                           " DBUS_SYSTEM_BUS_ADDRESS='" + address_ + "' XDG_RUNTIME_DIR='" + folder.file("runtime") +
                               "' XDG_STATE_HOME='" + folder.file("state") + "' timeout 20 " + command,
                           folder.path());
    }

    // The line said while the system's disk service may be asking the user.
    std::string Waiting(const std::string &access) const
    {
        return "tarvin: waiting for the system's disk service to open " + loop + " for " + access +
               " (it may ask for your permission)\n";
    }

    std::string address_, log_;
    std::unique_ptr<Background> bus_, service_;
};

TEST_F(SystemAccessTest, AllowedOpenAttachesAndRoundTripsAWrite)
{
    const Outcome listed = Run(std::string(TARVIN_BINARY) + " --list " + loop);
    EXPECT_EQ(listed.status, 0) << listed.err;
    EXPECT_NE(listed.out.find("C:"), std::string::npos) << listed.out;
    EXPECT_NE(listed.out.find("D:"), std::string::npos) << listed.out;

    EXPECT_EQ(listed.err, "") << "a listing waits for no prompt, so it says it waits for none";

    // The windows start after the request, and end after their first paint here.
    const Outcome started = Run("env LD_PRELOAD='" FIRST_PAINT_EXIT "' " + std::string(TARVIN_BINARY) + " " + loop);
    EXPECT_EQ(started.status, 0) << started.err;
    EXPECT_EQ(started.err, Waiting("reading and writing"));

    const Outcome written = Run(std::string(SYSTEM_ATTACH_PROBE) + " " + loop);
    EXPECT_EQ(written.status, 0) << written.out << written.err;
    EXPECT_EQ(testimg::ReadFileBytes(image, (63 + 1) * 512, 512),
              std::vector<unsigned char>(512, 0xA5));

    // One permission request per attach, for reading and writing with the device claimed.
    const std::string claimed = "OpenDevice rw flags=" + std::to_string(O_EXCL) + "\n";
    EXPECT_EQ(FileText(log_), claimed + claimed + claimed);
}

TEST_F(SystemAccessTest, ReadOnlyAsksToReadWithoutClaimingAndWritesNothing)
{
    const Outcome listed = Run(std::string(TARVIN_BINARY) + " --read-only --list " + loop);
    EXPECT_EQ(listed.status, 0) << listed.err;
    EXPECT_NE(listed.out.find("(read-only)"), std::string::npos) << listed.out;
    const Outcome written = Run(std::string(SYSTEM_ATTACH_PROBE) + " " + loop + " --read-only");
    EXPECT_EQ(written.status, 3) << written.out << written.err;
    EXPECT_EQ(written.err, Waiting("reading"));
    EXPECT_EQ(written.out, "write: 19\n");
    EXPECT_EQ(FileText(log_), "OpenDevice r flags=0\nOpenDevice r flags=0\n");
}

TEST_F(SystemAccessTest, RefusalEndsTheAttachWithOneClearLine)
{
    std::ofstream(log_ + ".refuse").close();
    const Outcome refused = Run(std::string(TARVIN_BINARY) + " " + loop);
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.err, Waiting("reading and writing") + "tarvin: access to " + loop + " refused by the system\n");
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(FileText(log_), "OpenDevice rw flags=" + std::to_string(O_EXCL) + "\n") << "asked once, no retry";
}

// Where the system would show the user a permission prompt, a listing does not wait for
// an answer: it asks without allowing one and says why the disk is not attached. Starting
// the program asks with the prompt allowed.
TEST_F(SystemAccessTest, ListNeverWaitsForThePermissionPrompt)
{
    std::ofstream(log_ + ".prompt").close();
    const Outcome listed = Run(std::string(TARVIN_BINARY) + " --list " + loop);
    EXPECT_EQ(listed.status, 2) << listed.out;
    EXPECT_EQ(listed.out, "");
    EXPECT_EQ(listed.err, "tarvin: " + loop +
                              ": cannot attach (opening it needs the system's permission prompt, which --list does "
                              "not show)\n");

    // With --system, such a disk is passed over like any other that cannot be had.
    const std::string block = folder.file("sys/block/" + loop.substr(5));
    ASSERT_EQ(std::system(("mkdir -p '" + block + "/loop'").c_str()), 0);
    std::ofstream(block + "/size") << "8192\n";
    std::ofstream(block + "/loop/backing_file") << image;
    const Outcome system = Run("env " + FakeSysfs(folder.file("sys")) + " " + TARVIN_BINARY + " --list --system");
    EXPECT_EQ(system.status, 2) << system.out;
    EXPECT_EQ(system.err.find("waiting"), std::string::npos) << system.err;
    EXPECT_NE(system.err.find("tarvin: " + loop +
                              ": skipped (opening it needs the system's permission prompt, which --list does not "
                              "show)\n"),
              std::string::npos)
        << system.err;

    const Outcome started = Run("env LD_PRELOAD='" FIRST_PAINT_EXIT "' " + std::string(TARVIN_BINARY) + " " + loop);
    EXPECT_EQ(started.status, 0) << started.err;
    EXPECT_EQ(started.err, Waiting("reading and writing"));
}

}  // namespace
