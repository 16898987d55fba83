// SPDX-License-Identifier: Apache-2.0
// GPT disks, 4Kn images and disks beyond 2 TiB as the program shows them: the real
// binary's --list and --sector-size, and the conversion dialog on a drive whose hidden
// sectors do not fit 32 bits.

#include <unistd.h>

#include "captured_run.h"
#include "gpt_images.h"
#include "machine_setup.h"
#include "messages.h"
#include "pm_testing.h"
#include "resources.h"
#include "tarvin_fixture.h"

namespace {

using testimg::FileSystemKind;

constexpr uint64_t kMiB = 2048;
constexpr uint64_t kFarStart = (uint64_t(1) << 32) + 16384;

using Outcome = CapturedRun;


// A sparse 3 TiB GPT disk: FAT32 near its start, FAT16 from sector 2^32 + 16384; false
// where the temporary folder cannot hold it.
bool MakeFarDisk(const std::string &path, std::string *why)
{
    *why = testimg::MakeGptImage(path, 3ull << 40,
                                 {{kMiB, 64 * kMiB, FileSystemKind::Fat32}, {kFarStart, 40 * kMiB, FileSystemKind::Fat16}});
    return why->empty();
}

class LargeDiskListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string missing = testimg::MissingGptTool();
        if (!missing.empty())
            GTEST_SKIP() << missing << " is not installed";
    }
    Outcome Run(const std::string &arguments)
    {
        return RunCaptured("timeout 20 " + testimg::ShellQuoted(TARVIN_BINARY) + " " + arguments, dir_.path());
    }
    testimg::TempDir dir_;
};

// An MBR disk and a GPT disk with a hybrid MBR, then a GPT disk whose primary header is
// damaged: the table type of each disk, the GPT types of the drives, and a note for each
// table that could not be wholly trusted.
TEST_F(LargeDiskListTest, ListShowsTableTypesTypeNamesAndWhatWasIgnored)
{
    const std::string mbr = dir_.file("mbr.img"), hybrid = dir_.file("hybrid.img"), damaged = dir_.file("damaged.img");
    testimg::MakeStandardDisk(mbr);
    const std::vector<testimg::GptPartitionSpec> parts = {
        {kMiB, 16 * kMiB, FileSystemKind::Fat16, testimg::kEfiSystemGuid},
        {17 * kMiB, 8 * kMiB, FileSystemKind::Fat12, testimg::kLinuxFilesystemGuid}};
    ASSERT_EQ(testimg::MakeGptImage(hybrid, 32 * kMiB * 512, parts), "");
    ASSERT_EQ(testimg::RunTool("sgdisk -h 1 " + testimg::ShellQuoted(hybrid)), 0);
    ASSERT_EQ(testimg::MakeGptImage(damaged, 32 * kMiB * 512, parts), "");
    testimg::WriteFileBytes(damaged, 512 + 16, {0x00, 0x00, 0x00, 0x00});

    const Outcome outcome = Run("--list " + testimg::ShellQuoted(mbr) + " " + testimg::ShellQuoted(hybrid) + " " +
                                testimg::ShellQuoted(damaged));
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    const auto disk1 = ListRow(outcome.out, "1:"), disk2 = ListRow(outcome.out, "2:"), disk3 = ListRow(outcome.out, "3:");
    ASSERT_FALSE(disk3.empty()) << outcome.out;
    EXPECT_EQ(disk1[11], "mbr");
    EXPECT_EQ(disk2[11], "gpt");
    EXPECT_EQ(disk2[10], "512");
    EXPECT_EQ(disk3[11], "gpt");
    // C: the MBR disk's, D: and E: the first partitions of the GPT disks, F: the MBR
    // disk's logical drive, G: and H: the GPT disks' second partitions.
    const auto d = ListRow(outcome.out, "D:"), g = ListRow(outcome.out, "G:");
    ASSERT_FALSE(g.empty()) << outcome.out;
    EXPECT_EQ(d[3], "04");
    EXPECT_EQ(d[4], "2048");
    EXPECT_NE(outcome.out.find(hybrid + " (GPT type: EFI System)\n"), std::string::npos) << outcome.out;
    EXPECT_EQ(g[3], "01");
    EXPECT_NE(outcome.out.find(hybrid + " (GPT type: Linux filesystem)\n"), std::string::npos) << outcome.out;
    const size_t notes = outcome.out.find("\nnote: ");
    ASSERT_NE(notes, std::string::npos) << outcome.out;
    EXPECT_EQ(outcome.out.substr(notes + 1),
              "note: " + hybrid + ": hybrid MBR: its entries besides the GPT protective one (2) were ignored; the GPT was used\n"
              "note: " + damaged + ": primary GPT damaged (bad header or entry CRC): the backup GPT at sector 65535 was used\n");
}

TEST_F(LargeDiskListTest, ListShowsSixtyFourBitNumbersAndWhatADiskHandleCannotReach)
{
    const std::string far = dir_.file("3t.img");
    std::string why;
    if (!MakeFarDisk(far, &why))
        GTEST_SKIP() << "no sparse 3 TiB image here: " << why;
    const Outcome outcome = Run("--list " + testimg::ShellQuoted(far));
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    const auto c = ListRow(outcome.out, "C:"), d = ListRow(outcome.out, "D:"), disk = ListRow(outcome.out, "1:");
    ASSERT_FALSE(disk.empty()) << outcome.out;
    EXPECT_EQ(d[3], "06");
    EXPECT_EQ(d[4], std::to_string(kFarStart));
    EXPECT_EQ(d[9], "-") << "no hidden-sector number fits";
    EXPECT_EQ(disk[5], std::to_string(3ull << 31));
    EXPECT_EQ(disk[6] + " " + disk[7], "3.0 TiB");
    EXPECT_NE(outcome.out.find(far + " (beyond disk reach) (GPT type: Microsoft basic data)\n"), std::string::npos)
        << outcome.out;
    EXPECT_NE(outcome.out.find(far + " (beyond disk reach)\n"), std::string::npos) << "the disk itself";
    EXPECT_EQ(c.back(), "data)") << "C: lies within reach";
}

// A disk handle's track calls name a 16-bit cylinder of 255 heads and 63 sectors each.
constexpr uint64_t kHandleReach = 65536ull * 255 * 63;

// The --list line of `device` ("C:", "1:"); "" when it has none.
std::string ListLine(const std::string &table, const std::string &device)
{
    const size_t at = table.find("\n" + device + " ");
    return at == std::string::npos ? "" : table.substr(at + 1, table.find('\n', at + 1) - at - 1);
}

// Where the mark "(beyond disk reach)" goes: past sector 1,052,835,839, not only past 2^32,
// for an image file as for an NBD export (served by nbdkit from a sparse image).
TEST_F(LargeDiskListTest, BeyondDiskReachMarksWhatTheTrackCallsCannotName)
{
    if (testimg::RunTool("command -v nbdkit") != 0)
        GTEST_SKIP() << "nbdkit is not installed";
    const struct {
        const char *what;
        uint64_t sectors;
        std::string layout;  // sfdisk's
        bool nbd;
        std::vector<std::pair<std::string, bool>> beyond;  // device, marked
    } cases[] = {
        {"an image of exactly the reach", kHandleReach, "start=2048, type=6\n", false, {{"C:", false}, {"1:", false}}},
        {"an image with a drive right past the reach", kHandleReach + 2048,
         "start=2048, size=" + std::to_string(kHandleReach - 2048) + ", type=6\nstart=" + std::to_string(kHandleReach) +
             ", type=6\n",
         false, {{"C:", false}, {"D:", true}, {"1:", true}}},
        {"a 2 TiB NBD export", uint64_t(1) << 32, "start=2048, type=6\n", true, {{"C:", true}, {"1:", true}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string image = dir_.file("reach.img");
        ::unlink(image.c_str());
        if (testimg::RunTool("truncate -s " + std::to_string(c.sectors * 512) + " " + testimg::ShellQuoted(image)) != 0)
            GTEST_SKIP() << "no sparse image of " << c.sectors << " sectors here";
        ASSERT_EQ(testimg::RunTool("printf 'label: dos\\n" + c.layout + "' | sfdisk -q " + testimg::ShellQuoted(image) +
                                   " 2>/dev/null"),
                  0);
        const Outcome outcome =
            c.nbd ? RunCaptured("TARVIN=" + testimg::ShellQuoted(TARVIN_BINARY) + " timeout 20 nbdkit -U - --run "
                                "'\"$TARVIN\" --list \"$uri\"' file " + testimg::ShellQuoted(image),
                                dir_.path())
                  : Run("--list " + testimg::ShellQuoted(image));
        ASSERT_EQ(outcome.status, 0) << outcome.err;
        EXPECT_NE(ListLine(outcome.out, "1:").find(" 65535/255/63 "), std::string::npos) << outcome.out;
        for (const auto &[device, marked] : c.beyond) {
            const std::string line = ListLine(outcome.out, device);
            ASSERT_NE(line, "") << device << " in " << outcome.out;
            EXPECT_EQ(line.find("(beyond disk reach)") != std::string::npos, marked) << line;
        }
    }
}

// --sector-size declares an image's sectors; only 512 and 4096 are sizes a disk has.
TEST_F(LargeDiskListTest, SectorSizeOption)
{
    const std::string image = dir_.file("4kn.img");
    const std::string why = testimg::MakeGptImage(image, 64ull << 20, {{256, 4096, FileSystemKind::Fat16}}, 4096);
    if (why.empty()) {
        const Outcome outcome = Run("--list --sector-size 4096 " + testimg::ShellQuoted(image));
        ASSERT_EQ(outcome.status, 0) << outcome.err;
        const auto c = ListRow(outcome.out, "C:");
        ASSERT_FALSE(c.empty()) << outcome.out;
        EXPECT_EQ(c[4], "2048");
        EXPECT_EQ(c[8], "32/16/63");
        EXPECT_EQ(c[10], "4096");

        // The user's 512 wins over where the header stands: no GPT drives, and a note.
        const Outcome said = Run("--list --sector-size 512 " + testimg::ShellQuoted(image));
        ASSERT_EQ(said.status, 0) << said.err;
        EXPECT_TRUE(ListRow(said.out, "C:").empty()) << said.out;
        EXPECT_NE(said.out.find("note: " + image + ": its GPT header stands at byte 4096, as on a disk of 4096-byte "
                                                   "sectors, but 512-byte sectors were declared: the GPT was not read\n"),
                  std::string::npos)
            << said.out;
    }
    EXPECT_EQ(Run("--list --sector-size 512 --read-only").status, 0) << "512 is accepted (the demo machine here)";
    for (const char *bad : {"--sector-size 1024", "--sector-size", "--sector-size 4096x", "--sector-size -1"}) {
        SCOPED_TRACE(bad);
        const Outcome outcome = Run(std::string("--list ") + bad);
        EXPECT_EQ(outcome.status, 2);
        EXPECT_EQ(outcome.out, "");
        EXPECT_EQ(outcome.err, "tarvin: --sector-size takes 512 or 4096\nTry 'tarvin --help' for more information.\n");
    }
}

// A disk whose backup GPT is gone still attaches from its primary, and --list says that
// the backup can no longer repair it.
TEST_F(LargeDiskListTest, ListNotesAMissingBackupGpt)
{
    const std::string image = dir_.file("nobackup.img");
    ASSERT_EQ(testimg::MakeGptImage(image, 32 * kMiB * 512, {{kMiB, 8 * kMiB, FileSystemKind::Fat16}}), "");
    testimg::WriteFileBytes(image, (32 * kMiB - 1) * 512, std::vector<unsigned char>(512, 0));
    const Outcome outcome = Run("--list " + testimg::ShellQuoted(image));
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_FALSE(ListRow(outcome.out, "C:").empty()) << outcome.out;
    EXPECT_NE(outcome.out.find("note: " + image + ": backup GPT missing or damaged (no header with good CRCs at sector "
                                                  "65535): the primary GPT was used, and a tool that repairs from the "
                                                  "backup cannot\n"),
              std::string::npos)
        << outcome.out;
}

class FarDriveConversionTest : public TarvinTest {};

// The conversion dialog on a drive past sector 2^32: the message says why, and the
// hidden-sector field shows no number rather than a cut one.
TEST_F(FarDriveConversionTest, DialogSaysTheHiddenSectorsDoNotFit)
{
    if (!testimg::MissingGptTool().empty())
        GTEST_SKIP() << "GPT tools are not installed";
    Start();
    const std::string far = dir_.file("3t.img");
    std::string why;
    if (!MakeFarDisk(far, &why))
        GTEST_SKIP() << "no sparse 3 TiB image here: " << why;
    ASSERT_EQ(AttachDisks({far}, false, stderr), 1);
    // C: and E: of the standard disk, D: and F: of the far disk: F: lies past 2^32.
    const ULONG driveMapBefore = sessionState.driveMap;
    sessionState.driveMap |= 0x3Cu;
    pmtest::ClearShownBoxes();
    RunDialog(kCmdConvertSector, [](HWND dialog) {
        pmtest::SelectListItem(WinWindowFromID(dialog, kIdConversionList), 3);
        ASSERT_EQ(pmtest::WindowText(WinWindowFromID(dialog, kIdConversionList)), "F:");
        WinSetWindowText(WinWindowFromID(dialog, kIdConversionRba), "0");
        pmtest::Click(WinWindowFromID(dialog, kIdConversionToChs));
        EXPECT_EQ(pmtest::WindowText(WinWindowFromID(dialog, kIdConversionHidden)), "---");
        WinSetWindowText(WinWindowFromID(dialog, kIdConversionCylinder), "1");
        WinSetWindowText(WinWindowFromID(dialog, kIdConversionHead), "0");
        WinSetWindowText(WinWindowFromID(dialog, kIdConversionSector), "1");
        pmtest::Click(WinWindowFromID(dialog, kIdConversionToRba));
    });
    sessionState.driveMap = driveMapBefore;
    const auto boxes = pmtest::ShownBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    for (const auto &box : boxes)
        EXPECT_EQ(box.text, messageTable[MsgHiddenSectorsTooLarge]);
    EXPECT_EQ(std::string(messageTable[MsgHiddenSectorsTooLarge]),
              "Laufwerk beginnt jenseits von 2 TiB: verborgene Sektoren passen nicht in 32 Bit!");
}

}  // namespace
