// SPDX-License-Identifier: Apache-2.0
// The real program under a Wayland compositor (Weston's headless backend) with Qt's
// Wayland platform: it starts, reads a run through its read button, and ends cleanly
// when its window is closed. Skips where Weston or Qt's Wayland platform is missing.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "captured_run.h"
#include "disk_images.h"

namespace {

bool Exists(const std::string &path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

TEST(WaylandSmoke, StartsReadsASectorAndQuitsCleanly)
{
    if (!Exists("/usr/bin/weston"))
        GTEST_SKIP() << "weston is missing";
    if (std::system("ls /usr/lib/*/qt6/plugins/platforms/libqwayland-generic.so >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "Qt's Wayland platform (qt6-wayland) is missing";
    testimg::TempDir dir;
    const std::string runtime = dir.file("runtime");
    ASSERT_EQ(::mkdir(runtime.c_str(), 0700), 0);
    const std::string socket = "tarvin-test-" + std::to_string(::getpid());

    const pid_t weston = ::fork();
    if (weston == 0) {
        ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        const std::string log = dir.file("weston.log");
        const std::string socketOption = "--socket=" + socket;
        const std::string logOption = "--log=" + log;
        ::execl("/usr/bin/weston", "weston", "--backend=headless-backend.so", socketOption.c_str(),
                "--idle-time=0", logOption.c_str(), static_cast<char *>(nullptr));
        ::_exit(127);
    }
    for (int i = 0; i < 200 && !Exists(runtime + "/" + socket); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    ASSERT_TRUE(Exists(runtime + "/" + socket)) << FileText(dir.file("weston.log"));

    testimg::MakeStandardDisk(dir.file("disk.img"));
    const CapturedRun run = RunCaptured("env -u DISPLAY QT_QPA_PLATFORM=wayland XDG_RUNTIME_DIR='" + runtime +
                                            "' WAYLAND_DISPLAY=" + socket + " LD_PRELOAD='" READ_THEN_QUIT
                                            "' timeout 20 '" TARVIN_BINARY "' '" + dir.file("disk.img") + "'",
                                        dir.path());
    ::kill(weston, SIGTERM);
    ::waitpid(weston, nullptr, 0);

    EXPECT_EQ(run.status, 0) << run.err;
    // Sector 0 of drive C: as 34 lines of 80 characters.
    EXPECT_EQ(run.out, "read: 2720\n") << run.err;
}

}  // namespace
