// SPDX-License-Identifier: Apache-2.0
// `tarvin --find` from the real binary on media that fail: a sector that cannot be read,
// on a FUSE file with a bad sector and on a device-mapper disk with an error target, is
// searched past and counted; a FUSE server that ends mid-way stops the command with one
// line and status 2. Every run is bounded by timeout, so a hang fails the test instead
// of hanging it. Needs root and FUSE or device-mapper; skips elsewhere saying why.
#include <gtest/gtest.h>

#include <csignal>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "captured_run.h"
#include "disk_images.h"
#include "loop_device.h"
#include "text_lines.h"

namespace {

using Lines = std::vector<std::string>;

constexpr uint64_t kSector = 512;
constexpr uint64_t kBadSector = 20000;
constexpr uint64_t kGoneSector = 30000;  // in a later 4 MiB block than the first hit
constexpr char kNeedle[] = "FailingMediumNeedle";
// The needle before and after the bad sector; the copy in it is lost.
const Lines kFoundForward = {"1: 1000 7", "1: 50000 3"};
const Lines kFoundBackward = {"1: 50000 3", "1: 1000 7"};
constexpr char kOneUnreadable[] = "tarvin: 1 unreadable sectors of 1: were searched as zeros\n";

class FindOnFailingMedia : public testing::Test {
protected:
    void SetUp() override
    {
        testimg::MakeStandardDisk(image_);
        const std::vector<unsigned char> needle(kNeedle, kNeedle + sizeof kNeedle - 1);
        for (const uint64_t at : {1000 * kSector + 7, kBadSector * kSector + 100, 50000 * kSector + 3})
            testimg::WriteFileBytes(image_, at, needle);
    }

    void TearDown() override
    {
        if (server_ > 0) {
            umount2(mountPoint_.c_str(), MNT_DETACH);
            kill(server_, SIGTERM);
            waitpid(server_, nullptr, 0);
        }
    }

    // The image served by faulty_medium with its bad sector, and given `goneSector`, a
    // server that ends when that sector is read; "" with the reason when it cannot be.
    std::string ServeOverFuse(const std::string &goneSector, std::string *whyNot)
    {
#ifndef FAULTY_MEDIUM_PATH
        *whyNot = "built without the FUSE library";
        return "";
#else
        if (geteuid() != 0 || access("/dev/fuse", R_OK | W_OK) != 0) {
            *whyNot = "needs root and /dev/fuse";
            return "";
        }
        if (mkdir(mountPoint_.c_str(), 0700) != 0) {
            *whyNot = "no mount point";
            return "";
        }
        server_ = fork();
        if (server_ == 0) {
            const std::string bad = std::to_string(kBadSector);
            if (goneSector.empty())
                execl(FAULTY_MEDIUM_PATH, "faulty_medium", image_.c_str(), bad.c_str(), mountPoint_.c_str(), nullptr);
            else
                execl(FAULTY_MEDIUM_PATH, "faulty_medium", image_.c_str(), bad.c_str(), mountPoint_.c_str(),
                      goneSector.c_str(), nullptr);
            _exit(127);
        }
        const std::string served = mountPoint_ + "/disk";
        struct stat st {};
        for (int i = 0; i < 100 && stat(served.c_str(), &st) != 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (stat(served.c_str(), &st) != 0) {
            *whyNot = "the FUSE medium did not come up";
            return "";
        }
        return served;
#endif
    }

    CapturedRun Find(const std::string &arguments)
    {
        return RunCaptured("XDG_STATE_HOME='" + dir_.path() + "' timeout -s KILL 60 '" + std::string(TARVIN_BINARY) +
                               "' --find " + kNeedle + " " + arguments,
                           dir_.path());
    }

    // Both ways: the hits on either side of the bad sector, and the one sector counted.
    void ExpectFoundAroundTheBadSector(const std::string &disk)
    {
        CapturedRun run = Find("'" + disk + "'");
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(SplitLines(run.out), kFoundForward);
        EXPECT_EQ(run.err, kOneUnreadable);
        run = Find("--backward '" + disk + "'");
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(SplitLines(run.out), kFoundBackward);
        EXPECT_EQ(run.err, kOneUnreadable);
    }

    testimg::TempDir dir_;
    std::string image_ = dir_.file("disk.img");
    std::string mountPoint_ = dir_.file("medium");
    pid_t server_ = -1;
};

TEST_F(FindOnFailingMedia, SearchesPastABadSectorOfAFuseFile)
{
    std::string whyNot;
    const std::string disk = ServeOverFuse("", &whyNot);
    if (disk.empty())
        GTEST_SKIP() << whyNot;
    ExpectFoundAroundTheBadSector(disk);
}

// The image on a loop device under a device-mapper table that fails the bad sector.
class ErrorTargetDisk {
public:
    static std::unique_ptr<ErrorTargetDisk> Create(const std::string &image, const std::string &folder,
                                                   std::string *whyNot)
    {
        if (geteuid() != 0) {
            *whyNot = "needs root";
            return nullptr;
        }
        const CapturedRun version = RunCaptured("dmsetup version", folder);
        if (version.status != 0) {
            const Lines said = SplitLines(version.err);
            *whyNot = "device-mapper is not available here: " + (said.empty() ? "dmsetup failed" : said.front());
            return nullptr;
        }
        auto loop = testimg::LoopDevice::Attach(image, whyNot);
        if (!loop)
            return nullptr;
        struct stat st {};
        stat(image.c_str(), &st);
        const uint64_t sectors = uint64_t(st.st_size) / kSector;
        const std::string table = folder + "/table";
        std::ostringstream lines;
        lines << "0 " << kBadSector << " linear " << loop->path() << " 0\n"
              << kBadSector << " 1 error\n"
              << kBadSector + 1 << " " << sectors - kBadSector - 1 << " linear " << loop->path() << " "
              << kBadSector + 1 << "\n";
        const std::string text = lines.str();
        testimg::WriteFileBytes(table, 0, std::vector<unsigned char>(text.begin(), text.end()));
        const std::string name = "tarvin-find-" + std::to_string(getpid());
        const CapturedRun created = RunCaptured("dmsetup create '" + name + "' '" + table + "' && dmsetup mknodes '" +
                                                    name + "'",
                                                folder);
        if (created.status != 0) {
            *whyNot = "dmsetup create failed: " + created.err;
            RunCaptured("dmsetup remove '" + name + "'", folder);
            return nullptr;
        }
        return std::unique_ptr<ErrorTargetDisk>(new ErrorTargetDisk(name, folder, std::move(loop)));
    }

    ~ErrorTargetDisk() { RunCaptured("dmsetup remove --retry '" + name_ + "'", folder_); }
    ErrorTargetDisk(const ErrorTargetDisk &) = delete;
    ErrorTargetDisk &operator=(const ErrorTargetDisk &) = delete;

    std::string Path() const { return "/dev/mapper/" + name_; }

private:
    ErrorTargetDisk(std::string name, std::string folder, std::unique_ptr<testimg::LoopDevice> loop)
        : name_(std::move(name)), folder_(std::move(folder)), loop_(std::move(loop))
    {
    }

    std::string name_;
    std::string folder_;
    std::unique_ptr<testimg::LoopDevice> loop_;  // goes after the table that uses it
};

TEST_F(FindOnFailingMedia, SearchesPastAnErrorTargetSector)
{
    std::string whyNot;
    const auto disk = ErrorTargetDisk::Create(image_, dir_.path(), &whyNot);
    if (!disk)
        GTEST_SKIP() << whyNot;
    ExpectFoundAroundTheBadSector(disk->Path());
}

// The hit read before the server ended is printed; then one line and status 2.
TEST_F(FindOnFailingMedia, AServerEndingMidWayStopsTheSearchWithOneLine)
{
    std::string whyNot;
    const std::string disk = ServeOverFuse(std::to_string(kGoneSector), &whyNot);
    if (disk.empty())
        GTEST_SKIP() << whyNot;
    const CapturedRun run = Find("'" + disk + "'");
    EXPECT_EQ(run.status, 2) << "137 is timeout's kill: the search hung";
    EXPECT_EQ(SplitLines(run.out), Lines{kFoundForward.front()});
    const Lines said = SplitLines(run.err);
    ASSERT_EQ(said.size(), 1u) << run.err;
    EXPECT_EQ(said[0].rfind("tarvin: reading 1: failed", 0), 0u) << said[0];
}

}  // namespace
