// SPDX-License-Identifier: Apache-2.0
// The real tarvin binary from the command line: help, version, --list, and disks
// that cannot be attached (no window may open then).
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "captured_run.h"
#include "disk_images.h"

namespace {

using Outcome = CapturedRun;

class CommandLineTest : public ::testing::Test {
protected:
    // Runs tarvin offscreen; were a window to open, it would end after its first paint
    // with status 0, so a test never hangs on one. A run that blocks is ended after ten
    // seconds with status 124.
    Outcome Run(const std::string &arguments)
    {
        return RunCaptured("QT_QPA_PLATFORM=offscreen LD_PRELOAD='" FIRST_PAINT_EXIT "' timeout 10 '" +
                               std::string(TARVIN_BINARY) + "' " + arguments,
                           dir_.path());
    }


    static std::string Quoted(const std::string &path) { return "'" + path + "'"; }

    // `count` paths naming one small disk with a FAT16 primary partition each.
    std::string SmallDisks(int count)
    {
        testimg::DiskSpec spec;
        spec.primaries = {{0x06, 20000, true}};
        const std::string path = dir_.file("small.img");
        testimg::MakeDiskImage(path, spec);
        std::string paths;
        for (int i = 0; i < count; ++i)
            paths += " " + Quoted(path);
        return paths;
    }

    testimg::TempDir dir_;
};

TEST_F(CommandLineTest, HelpAndVersionGoToStandardOutput)
{
    const Outcome help = Run("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("Usage: tarvin [--read-only] [--sector-size N] [[--format F] DISK...]"),
              std::string::npos);
    EXPECT_EQ(help.err, "");

    const Outcome version = Run("--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, std::string("tarvin ") + TARVIN_VERSION + "\n");
}

TEST_F(CommandLineTest, UnknownOptionIsAUsageError)
{
    const Outcome outcome = Run("--frobnicate");
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.out, "");
    EXPECT_NE(outcome.err.find("--frobnicate"), std::string::npos);
}

TEST_F(CommandLineTest, ListShowsTheDrivesAndDisksOfTheImages)
{
    const std::string disk = dir_.file("disk.img");
    const std::string floppy = dir_.file("floppy.img");
    const auto volumes = testimg::MakeStandardDisk(disk);
    testimg::MakeFloppyImage(floppy);

    const Outcome outcome = Run("--list '" + disk + "' '" + floppy + "'");
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    const auto a = ListRow(outcome.out, "A:");
    const auto c = ListRow(outcome.out, "C:");
    const auto d = ListRow(outcome.out, "D:");
    const auto disk1 = ListRow(outcome.out, "1:");
    ASSERT_FALSE(a.empty()) << outcome.out;
    ASSERT_FALSE(c.empty()) << outcome.out;
    ASSERT_FALSE(d.empty()) << outcome.out;
    ASSERT_FALSE(disk1.empty()) << outcome.out;
    EXPECT_EQ(a.back(), floppy);
    EXPECT_EQ(a[4], "0");
    EXPECT_EQ(a[5], "2880");
    EXPECT_EQ(c[3], "06");
    EXPECT_EQ(c[4], std::to_string(volumes[0].start));
    EXPECT_EQ(c[5], std::to_string(volumes[0].sectors));
    EXPECT_EQ(d[4], std::to_string(volumes[1].start));
    EXPECT_EQ(c.back(), disk);
    EXPECT_EQ(disk1[1], "disk");
    EXPECT_TRUE(ListRow(outcome.out, "B:").empty());
    EXPECT_TRUE(ListRow(outcome.out, "2:").empty());
}

// A virtual-machine image is named by its format; a raw image needs no word.
TEST_F(CommandLineTest, ListNamesTheFormatOfAVirtualMachineImage)
{
    if (std::system("command -v qemu-img >/dev/null && command -v qemu-nbd >/dev/null") != 0)
        GTEST_SKIP() << "qemu-utils is not installed";
    const std::string raw = dir_.file("disk.img"), qcow2 = dir_.file("disk.qcow2");
    testimg::MakeStandardDisk(raw);
    ASSERT_EQ(std::system(("qemu-img convert -O qcow2 " + Quoted(raw) + " " + Quoted(qcow2)).c_str()), 0);
    const Outcome outcome = Run("--list " + Quoted(raw) + " " + Quoted(qcow2));
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(ListRow(outcome.out, "C:").back(), raw);
    EXPECT_NE(outcome.out.find(qcow2 + " (qcow2 image)"), std::string::npos) << outcome.out;
}

// A raw disk whose last sector begins with a VHD footer's "conectix" opens raw only with
// --format raw, which holds for the DISKs after it up to the next --format.
TEST_F(CommandLineTest, FormatSaysWhatTheDisksAfterItAre)
{
    if (std::system("command -v qemu-img >/dev/null && command -v qemu-nbd >/dev/null") != 0)
        GTEST_SKIP() << "qemu-utils is not installed";
    const std::string raw = dir_.file("disk.img"), qcow2 = dir_.file("disk.qcow2");
    testimg::MakeStandardDisk(raw);
    ASSERT_EQ(std::system(("qemu-img convert -O qcow2 " + Quoted(raw) + " " + Quoted(qcow2)).c_str()), 0);
    struct stat st;
    ASSERT_EQ(::stat(raw.c_str(), &st), 0);
    const std::string footer = "conectix";
    testimg::WriteFileBytes(raw, uint64_t(st.st_size) - 512, std::vector<unsigned char>(footer.begin(), footer.end()));

    EXPECT_NE(Run("--list " + Quoted(raw)).status, 0) << "taken for a VHD by its footer";
    const Outcome outcome = Run("--list --format raw " + Quoted(raw) + " --format qcow2 " + Quoted(qcow2));
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(ListRow(outcome.out, "C:").back(), raw);
    EXPECT_EQ(ListRow(outcome.out, "1:").back(), raw);
    EXPECT_NE(outcome.out.find(qcow2 + " (qcow2 image)"), std::string::npos) << outcome.out;

    const std::vector<std::string> wrongs = {"--format raw", "--format ext4 " + Quoted(raw), Quoted(raw) + " --format"};
    for (const std::string &wrong : wrongs) {
        SCOPED_TRACE(wrong);
        const Outcome refused = Run("--list " + wrong);
        EXPECT_EQ(refused.status, 2);
        EXPECT_NE(refused.err.find("--format"), std::string::npos) << refused.err;
    }
}

TEST_F(CommandLineTest, DiskThatCannotBeAttachedEndsBeforeAnyWindow)
{
    const Outcome outcome = Run("'" + dir_.file("missing.img") + "'");
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.out, "");
    EXPECT_NE(outcome.err.find(dir_.file("missing.img")), std::string::npos);
    EXPECT_NE(outcome.err.find("No such file or directory"), std::string::npos) << outcome.err;
    EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1);
}

// A FIFO would block the open for good and a character device act on being opened: both
// are refused at once, with one line that names the path and says why.
TEST_F(CommandLineTest, PathsThatAreNoMediumAreRefusedAtOnce)
{
    const std::string fifo = dir_.file("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string &path : {fifo, std::string("/dev/null"), std::string("/dev/zero"), dir_.path()}) {
        for (const char *option : {"--read-only", "--list"}) {
            SCOPED_TRACE(path + " " + option);
            const Outcome outcome = Run(std::string(option) + " " + Quoted(path));
            EXPECT_EQ(outcome.status, 2) << "124 means the attach blocked";
            EXPECT_EQ(outcome.out, "");
            EXPECT_EQ(outcome.err, "tarvin: " + path + ": cannot attach (error 1003: neither an image file nor a "
                                   "block device)\n");
        }
    }
}

// Each failure says what happened, and a limit says what the limit is.
TEST_F(CommandLineTest, AttachMessagesSayWhatHappened)
{
    const std::string empty = dir_.file("empty.img");
    testimg::WriteFileBytes(empty, 0, {});
    testimg::DiskSpec manyDrives;
    manyDrives.primaries = {{0x06, 20000, true}};
    manyDrives.logicals.assign(24, {0x01, 2000});
    const std::string drivesPastZ = dir_.file("drives.img");
    testimg::MakeDiskImage(drivesPastZ, manyDrives);

    const struct {
        std::string arguments;
        std::string failing;
        std::string reason;
    } cases[] = {
        {Quoted(empty), empty, "error 1011: empty: it holds not one whole 512-byte sector"},
        {SmallDisks(17), dir_.file("small.img"), "error 1001: too many disks: at most 16 can be attached"},
        {Quoted(drivesPastZ), drivesPastZ, "error 1002: no drive letter left: drives end at Z:"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.reason);
        const Outcome outcome = Run("--list " + c.arguments);
        EXPECT_EQ(outcome.status, 2);
        EXPECT_EQ(outcome.out, "");
        EXPECT_EQ(outcome.err, "tarvin: " + c.failing + ": cannot attach (" + c.reason + ")\n");
    }
}

TEST_F(CommandLineTest, ListShowsSixteenDisks)
{
    const Outcome outcome = Run("--list" + SmallDisks(16));
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    for (size_t n = 0; n < 16; ++n) {
        const auto disk = ListRow(outcome.out, std::to_string(n + 1) + ":");
        ASSERT_FALSE(disk.empty()) << n + 1 << "\n" << outcome.out;
        EXPECT_EQ(disk[1], "disk");
        const auto drive = ListRow(outcome.out, std::string(1, static_cast<char>('C' + n)) + ":");
        ASSERT_FALSE(drive.empty()) << outcome.out;
        EXPECT_EQ(drive[2], std::to_string(n + 1)) << "the drive lies on disk " << n + 1;
    }
}

// Two images cut short behind their tables: in the first C: runs past the end and ends
// with the image; in the second the logical drive begins past the end and is no drive.
// The table says so, and a note after it says why.
TEST_F(CommandLineTest, ListNotesEntriesPastTheEndOfTheImage)
{
    const std::string shortC = dir_.file("short.img");
    const std::string noLogical = dir_.file("cut.img");
    const auto volumes = testimg::MakeStandardDisk(shortC);
    testimg::MakeStandardDisk(noLogical);
    const uint64_t shortSectors = volumes[0].start + volumes[0].sectors - 1000;
    const uint64_t cutSectors = volumes[1].start - 10;  // behind the EBR, before its drive
    ASSERT_EQ(truncate(shortC.c_str(), static_cast<off_t>(shortSectors * 512)), 0);
    ASSERT_EQ(truncate(noLogical.c_str(), static_cast<off_t>(cutSectors * 512)), 0);

    const Outcome outcome = Run("--list " + Quoted(shortC) + " " + Quoted(noLogical));
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    const auto c = ListRow(outcome.out, "C:");
    const auto d = ListRow(outcome.out, "D:");
    ASSERT_FALSE(c.empty()) << outcome.out;
    ASSERT_FALSE(d.empty()) << outcome.out;
    EXPECT_EQ(c[5], std::to_string(shortSectors - volumes[0].start));
    EXPECT_EQ(c.back(), "(clamped)");
    EXPECT_EQ(d.back(), noLogical);
    EXPECT_TRUE(ListRow(outcome.out, "E:").empty()) << outcome.out;
    const size_t notes = outcome.out.find("\nnote: ");
    ASSERT_NE(notes, std::string::npos) << outcome.out;
    EXPECT_EQ(outcome.out.substr(notes + 1),
              "note: " + shortC + ": partition 1 clamped to " + std::to_string(shortSectors - volumes[0].start) +
                  " sectors: its " + std::to_string(volumes[0].sectors) + " sectors from sector 63 run past the end "
                  "of the medium (" + std::to_string(shortSectors) + " sectors)\n"
                  "note: " + noLogical + ": partition 5 ignored: it starts at sector " +
                  std::to_string(volumes[1].start) + ", at or past the end of the medium (" +
                  std::to_string(cutSectors) + " sectors)\n");
}

TEST_F(CommandLineTest, ProgramStartsAndPaintsItsWindow)
{
    const std::string disk = dir_.file("disk.img");
    testimg::MakeStandardDisk(disk);
    const Outcome outcome = Run("--read-only '" + disk + "'");
    EXPECT_EQ(outcome.status, 0) << outcome.err;
}

}  // namespace
