// SPDX-License-Identifier: Apache-2.0
// `tarvin --export`, `--import` and `--compare` from the real binary on images made here:
// an export equals dd of the same range on every kind of medium, an import lands exactly
// as one journal entry that --undo reverts, a mounted partition refuses it, --compare
// names exactly the runs cmp finds, unreadable sectors come out as zeros with a map
// ddrescue reads, and every wrong command line ends with status 2 and one line.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "captured_run.h"
#include "disk_images.h"
#include "loop_device.h"
#include "text_lines.h"

namespace {

using Bytes = std::vector<unsigned char>;
using Lines = std::vector<std::string>;

constexpr uint64_t kSector = 512;
constexpr uint64_t kDriveCStart = 63;
constexpr uint64_t kStampedSectors = 20000;  // more than two of the runs' 4 MiB blocks

std::string Quoted(const std::string &text) { return "'" + text + "'"; }

bool Have(const std::string &tool) { return std::system(("command -v " + tool + " >/dev/null").c_str()) == 0; }

// Every sector from the first one on says its number and a byte pattern, so that a range
// read from the wrong place never passes for the right one.
void StampSectors(const std::string &image, uint64_t first, uint64_t count, unsigned char salt)
{
    Bytes bytes(count * kSector);
    for (uint64_t s = 0; s < count; ++s)
        for (uint64_t i = 0; i < kSector; ++i)
            bytes[s * kSector + i] = static_cast<unsigned char>(i < 8 ? ((first + s) >> (8 * i)) : i * 7 + s + salt);
    testimg::WriteFileBytes(image, first * kSector, bytes);
}

class RangeCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        testimg::MakeStandardDisk(image_);
        StampSectors(image_, 200, kStampedSectors, 0);
    }

    CapturedRun Tarvin(const std::string &arguments)
    {
        return RunCaptured("XDG_STATE_HOME=" + Quoted(dir_.path()) + " " + Quoted(TARVIN_BINARY) + " " + arguments,
                           dir_.path());
    }

    // dd's copy of `count` sectors of `image` from `first` into a file of its own.
    std::string Dd(const std::string &image, uint64_t first, uint64_t count)
    {
        const std::string name = image.substr(image.rfind('/') + 1);
        const std::string copy =
            dir_.file("dd-" + name + "-" + std::to_string(first) + "-" + std::to_string(count) + ".img");
        const CapturedRun dd = RunCaptured("dd if=" + Quoted(image) + " of=" + Quoted(copy) + " bs=512 skip=" +
                                               std::to_string(first) + " count=" + std::to_string(count) +
                                               " status=none",
                                           dir_.path());
        EXPECT_EQ(dd.status, 0) << dd.err;
        return copy;
    }

    bool SameFiles(const std::string &a, const std::string &b)
    {
        return RunCaptured("cmp -s " + Quoted(a) + " " + Quoted(b), dir_.path()).status == 0;
    }

    uint64_t Sectors(const std::string &path)
    {
        struct stat st {};
        EXPECT_EQ(::stat(path.c_str(), &st), 0);
        return uint64_t(st.st_size) / kSector;
    }

    testimg::TempDir dir_;
    const std::string image_ = dir_.file("disk.img");
};

// The medium a kind of DISK argument makes of the image, and what to call the kind.
struct Medium {
    std::string kind;
    std::string disk;  // the DISK argument
    bool fourK = false;
};

TEST_F(RangeCommand, ExportEqualsDdOnEveryKindOfMedium)
{
    std::vector<Medium> media = {{"raw image", Quoted(image_)}};
    const std::string qcow2 = dir_.file("disk.qcow2");
    if (Have("qemu-img") && Have("qemu-nbd") &&
        RunCaptured("qemu-img convert -O qcow2 " + Quoted(image_) + " " + Quoted(qcow2), dir_.path()).status == 0)
        media.push_back({"qcow2 image", Quoted(qcow2)});
    else
        std::cout << "[ INFO     ] no qcow2: qemu-img or qemu-nbd missing\n";
    const std::string socket = dir_.file("nbd.sock");
    pid_t server = -1;
    if (Have("nbdkit")) {
        server = fork();
        if (server == 0) {
            execlp("nbdkit", "nbdkit", "--foreground", "--readonly", "-U", socket.c_str(), "file", image_.c_str(),
                   nullptr);
            _exit(127);
        }
        for (int i = 0; i < 100 && ::access(socket.c_str(), F_OK) != 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        media.push_back({"NBD export", Quoted("nbd+unix:///?socket=" + socket)});
    } else {
        std::cout << "[ INFO     ] no NBD: nbdkit missing\n";
    }
    std::string whyNot;
    const auto loop = testimg::LoopDevice::Attach(image_, &whyNot, 4096);
    if (loop)
        media.push_back({"4Kn loop device", Quoted(loop->path()), true});
    else
        std::cout << "[ INFO     ] no 4Kn loop device: " << whyNot << "\n";

    struct Range {
        const char *device;
        uint64_t deviceStart;  // on the image
        uint64_t first;
        const char *count;
        uint64_t sectors;
    };
    // Odd starts and lengths: a 4Kn medium must give exactly the 512-byte sectors asked for.
    const Range ranges[] = {
        {"1:", 0, 0, "1", 1},
        {"1:", 0, 197, "9001", 9001},
        {"C:", kDriveCStart, 135, "8193", 8193},
        {"C:", kDriveCStart, 0, "all", 64197},
    };
    for (const Medium &medium : media) {
        for (const Range &r : ranges) {
            // A 4Kn disk's table counts in 4096-byte sectors, so this image makes no C: there.
            if (medium.fourK && r.device[0] == 'C')
                continue;
            SCOPED_TRACE(medium.kind + ", " + r.device + " " + std::to_string(r.first) + " " + r.count);
            const std::string out = dir_.file("export.img");
            const CapturedRun run = Tarvin("--export " + std::string(r.device) + " " + std::to_string(r.first) + " " +
                                           r.count + " " + Quoted(out) + " " + medium.disk);
            EXPECT_EQ(run.status, 0) << run.err;
            EXPECT_EQ(Sectors(out), r.sectors);
            EXPECT_TRUE(SameFiles(out, Dd(image_, r.deviceStart + r.first, r.sectors)));
            EXPECT_NE(::access((out + ".map").c_str(), F_OK), 0) << "a map only where a sector was unreadable";
        }
    }
    if (server > 0) {
        kill(server, SIGTERM);
        waitpid(server, nullptr, 0);
    }
}

TEST_F(RangeCommand, ImportLandsAsOneJournalEntryThatUndoReverts)
{
    const std::string before = dir_.file("before.img");
    ASSERT_EQ(RunCaptured("cp " + Quoted(image_) + " " + Quoted(before), dir_.path()).status, 0);
    // More sectors than one piece of the machine's long write, stamped apart from what is there.
    const std::string file = dir_.file("new.bin");
    constexpr uint64_t kImported = 9001, kFirst = 150;
    StampSectors(file, 0, kImported, 0x5A);

    const CapturedRun run = Tarvin("--import " + Quoted(file) + " C: " + std::to_string(kFirst) + " --yes " +
                                   Quoted(image_));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(SameFiles(file, Dd(image_, kDriveCStart + kFirst, kImported)));
    EXPECT_TRUE(SameFiles(Dd(image_, 0, kDriveCStart + kFirst), Dd(before, 0, kDriveCStart + kFirst)))
        << "nothing before the range changed";
    const uint64_t after = kDriveCStart + kFirst + kImported;
    EXPECT_TRUE(SameFiles(Dd(image_, after, 1000), Dd(before, after, 1000))) << "nothing after it either";

    const CapturedRun history = Tarvin("--history " + Quoted(image_));
    const Lines entries = SplitLines(history.out);
    ASSERT_EQ(entries.size(), 2u) << "a heading and one entry:\n" << history.out;
    std::istringstream words(entries[1]);
    std::string number, date, time, medium, device, sector, diskSector, count;
    words >> number >> date >> time >> medium >> device >> sector >> diskSector >> count;
    EXPECT_EQ(device + " " + sector + " " + count, "C: " + std::to_string(kFirst) + " " + std::to_string(kImported));

    const CapturedRun undo = Tarvin("--undo " + number);
    EXPECT_EQ(undo.status, 0) << undo.err;
    EXPECT_TRUE(SameFiles(image_, before));
}

TEST_F(RangeCommand, ImportRefusesBeforeWritingAnything)
{
    const std::string before = dir_.file("before.img");
    ASSERT_EQ(RunCaptured("cp " + Quoted(image_) + " " + Quoted(before), dir_.path()).status, 0);
    const std::string sectors = dir_.file("ten.bin"), odd = dir_.file("odd.bin"), empty = dir_.file("empty.bin");
    StampSectors(sectors, 0, 10, 1);
    testimg::WriteFileBytes(odd, 0, Bytes(1000, 0xAB));
    testimg::WriteFileBytes(empty, 0, {});
    const std::string disk = " " + Quoted(image_);
    const std::string refused[] = {
        "--import " + Quoted(sectors) + " C: 0" + disk,                   // no terminal and no --yes
        "--import " + Quoted(odd) + " C: 0 --yes" + disk,                 // not whole sectors
        "--import " + Quoted(empty) + " C: 0 --yes" + disk,
        "--import " + Quoted(sectors) + " C: 64188 --yes" + disk,         // one sector more than the room left
        "--import " + Quoted(sectors) + " C: 64198 --yes" + disk,         // past the end
        "--import " + Quoted(sectors) + " Q: 0 --yes" + disk,             // no such drive
        "--import " + Quoted(dir_.file("missing.bin")) + " C: 0 --yes" + disk,
        "--import " + Quoted(sectors) + " C: 0 --yes --read-only" + disk,
    };
    for (const std::string &arguments : refused) {
        SCOPED_TRACE(arguments);
        const CapturedRun run = Tarvin(arguments);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(SplitLines(run.err).size(), 1u) << run.err;
        EXPECT_TRUE(SameFiles(image_, before));
    }
    EXPECT_EQ(Tarvin("--history" + disk).out.find("C:"), std::string::npos) << "no journal entry";
    // The last sectors there is room for are taken.
    EXPECT_EQ(Tarvin("--import " + Quoted(sectors) + " C: 64187 --yes" + disk).status, 0);
}

TEST_F(RangeCommand, ImportIntoAMountedPartitionIsRefused)
{
    std::string whyNot;
    const auto loop = testimg::LoopDevice::Attach(image_, &whyNot);
    if (!loop)
        GTEST_SKIP() << whyNot;
    const std::string partition = loop->PartitionPath(1);
    ASSERT_FALSE(partition.empty());
    const std::string folder = dir_.file("mnt");
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    // Kernels without vfat mount it as ext4, made afresh on the loop device's partition.
    auto mount = testimg::Mount::ReadOnlyVfat(partition, folder, &whyNot);
    if (!mount)
        mount = testimg::Mount::FreshExt4(partition, folder, &whyNot);
    if (!mount)
        GTEST_SKIP() << whyNot;
    const std::string file = dir_.file("new.bin");
    StampSectors(file, 0, 16, 0x33);
    const Bytes before = testimg::ReadFileBytes(image_, 0, (kDriveCStart + 100) * kSector);

    for (const std::string into : {"C: 10", "1: 70"}) {
        SCOPED_TRACE(into);
        const CapturedRun run = Tarvin("--import " + Quoted(file) + " " + into + " --yes " + Quoted(loop->path()));
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find("error 32"), std::string::npos) << run.err;
    }
    EXPECT_EQ(testimg::ReadFileBytes(image_, 0, (kDriveCStart + 100) * kSector), before);
    // Sectors before the partition belong to nobody.
    EXPECT_EQ(Tarvin("--import " + Quoted(file) + " 1: 1 --yes " + Quoted(loop->path())).status, 0);
}

// The runs of differing sectors `cmp -l` finds between two files, as "FIRST COUNT" lines
// counted from `first`.
Lines CmpRuns(const std::string &a, const std::string &b, uint64_t first, const std::string &folder)
{
    const CapturedRun cmp = RunCaptured("cmp -l " + Quoted(a) + " " + Quoted(b), folder);
    std::vector<uint64_t> sectors;
    for (const std::string &line : SplitLines(cmp.out)) {
        const uint64_t sector = (std::stoull(line) - 1) / kSector;
        if (sectors.empty() || sectors.back() != sector)
            sectors.push_back(sector);
    }
    Lines runs;
    for (size_t i = 0; i < sectors.size();) {
        size_t j = i + 1;
        while (j < sectors.size() && sectors[j] == sectors[j - 1] + 1)
            ++j;
        runs.push_back(std::to_string(first + sectors[i]) + " " + std::to_string(j - i));
        i = j;
    }
    return runs;
}

TEST_F(RangeCommand, CompareNamesExactlyTheRunsCmpFinds)
{
    const std::string changed = dir_.file("changed.img");
    ASSERT_EQ(RunCaptured("cp " + Quoted(image_) + " " + Quoted(changed), dir_.path()).status, 0);
    const uint64_t last = Sectors(image_) - 1;
    // The first sector, one byte; a run across the 4 MiB blocks; two adjoining runs one
    // sector apart; the last sector's last byte.
    const std::vector<std::pair<uint64_t, Bytes>> changes = {
        {0, {0x42}},
        {8190 * kSector + 100, Bytes(3 * kSector, 0xC3)},
        {12000 * kSector, Bytes(kSector, 0x11)},
        {12002 * kSector + 511, {0x77}},
        {last * kSector + 511, {0x99}},
    };
    for (const auto &[offset, bytes] : changes)
        testimg::WriteFileBytes(changed, offset, bytes);
    const Lines expected = CmpRuns(image_, changed, 0, dir_.path());
    ASSERT_EQ(expected, (Lines{"0 1", "8190 4", "12000 1", "12002 1", std::to_string(last) + " 1"}));

    // Against the file, and against it attached as disk 2.
    for (const std::string &arguments : {"--compare 1: " + Quoted(changed) + " " + Quoted(image_),
                                         "--compare 1: 2: " + Quoted(image_) + " " + Quoted(changed)}) {
        SCOPED_TRACE(arguments);
        const CapturedRun run = Tarvin(arguments);
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_EQ(SplitLines(run.out), expected);
    }
    // A range of C: against an export of it: the file's first sector stands for FIRST.
    const std::string part = Dd(changed, kDriveCStart + 8000, 4100);
    const CapturedRun run = Tarvin("--compare C: " + Quoted(part) + " 8000 4100 " + Quoted(image_));
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(SplitLines(run.out), CmpRuns(Dd(image_, kDriveCStart + 8000, 4100), part, 8000, dir_.path()));

    const CapturedRun same = Tarvin("--compare 1: " + Quoted(image_) + " " + Quoted(image_));
    EXPECT_EQ(same.status, 0) << same.err;
    EXPECT_EQ(same.out, "");
}

// A medium that fails every transfer touching one sector: the tests' FUSE server.
TEST_F(RangeCommand, ExportWritesUnreadableSectorsAsZerosAndMapsThemForDdrescue)
{
#ifndef FAULTY_MEDIUM_PATH
    GTEST_SKIP() << "built without the FUSE library";
#else
    if (geteuid() != 0 || ::access("/dev/fuse", R_OK | W_OK) != 0)
        GTEST_SKIP() << "needs root and /dev/fuse";
    if (!Have("ddrescuelog"))
        GTEST_SKIP() << "needs GNU ddrescue (package gddrescue)";
    constexpr uint64_t kBad = 1065;
    const std::string mountPoint = dir_.file("medium");
    ASSERT_EQ(::mkdir(mountPoint.c_str(), 0700), 0);
    const pid_t server = fork();
    ASSERT_GE(server, 0);
    if (server == 0) {
        execl(FAULTY_MEDIUM_PATH, "faulty_medium", image_.c_str(), std::to_string(kBad).c_str(), mountPoint.c_str(),
              nullptr);
        _exit(127);
    }
    const std::string served = mountPoint + "/disk";
    for (int i = 0; i < 100 && ::access(served.c_str(), F_OK) != 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));

    const std::string out = dir_.file("rescued.img"), map = out + ".map";
    const CapturedRun run = Tarvin("--export 1: 1000 3000 " + Quoted(out) + " --read-only " + Quoted(served));
    EXPECT_EQ(run.status, 1) << run.err;
    Bytes expected = testimg::ReadFileBytes(image_, 1000 * kSector, 3000 * kSector);
    std::fill_n(expected.begin() + (kBad - 1000) * kSector, kSector, 0);
    EXPECT_EQ(testimg::ReadFileBytes(out, 0, 3000 * kSector), expected);
    // ddrescue reads the map and finds the one bad sector where the device has it.
    const CapturedRun bad = RunCaptured("ddrescuelog -b 512 -l- " + Quoted(map), dir_.path());
    EXPECT_EQ(bad.status, 0) << bad.err;
    EXPECT_EQ(SplitLines(bad.out), Lines{std::to_string(kBad)});
    const CapturedRun done = RunCaptured("ddrescuelog -b 512 -l+ " + Quoted(map), dir_.path());
    EXPECT_EQ(SplitLines(done.out).size(), 2999u) << FileText(map);

    umount2(mountPoint.c_str(), MNT_DETACH);
    kill(server, SIGTERM);
    waitpid(server, nullptr, 0);
#endif
}

TEST_F(RangeCommand, WrongCommandLinesGiveOneLineAndStatusTwo)
{
    const std::string disk = " " + Quoted(image_), out = " " + Quoted(dir_.file("out.img"));
    const std::string refused[] = {
        "--export",
        "--export 1: 0 10" + out,                    // no DISK
        "--export 1: 0" + out + disk,                // a word short
        "--export X 0 10" + out + disk,
        "--export 1: -1 10" + out + disk,
        "--export 1: 0 0" + out + disk,
        "--export 1: 0 some" + out + disk,
        "--export 1: 99999999 1" + out + disk,       // past the end
        "--export C: 64000 198" + out + disk,
        "--export 7: 0 1" + out + disk,              // no such disk
        "--export 1: 0 1 " + Quoted(dir_.file("no/such/folder.img")) + disk,
        "--export 1: 0 1" + out + " --yes" + disk,   // --yes is --import's
        "--compare 1:",
        "--compare 1: " + Quoted(dir_.file("missing.img")) + disk,
        "--compare 1: 2:" + disk,
        "--compare C: " + Quoted(image_) + " 0 64198" + disk,  // more than C: has
        "--compare 1: " + Quoted(image_) + " 0 0" + disk,
        "--import",
        "--import x.bin 1:",
        "--find x --export 1: 0 1" + out + disk,
        "--export 1: 0 1" + out + " --list" + disk,
    };
    for (const std::string &arguments : refused) {
        SCOPED_TRACE(arguments);
        const CapturedRun run = Tarvin(arguments);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        const Lines said = SplitLines(run.err);
        ASSERT_EQ(said.size(), 1u) << run.err;
        EXPECT_EQ(said[0].rfind("tarvin: ", 0), 0u);
    }
    EXPECT_NE(::access(dir_.file("out.img").c_str(), F_OK), 0) << "a refused export creates no file";
}

}  // namespace
