// SPDX-License-Identifier: Apache-2.0
// "~Datei..." of "~Gehe zu" on a FAT volume made by sfdisk, mkfs.fat and mtools (one
// file deleted with mdel): dialog 800 lists the tree as `fls -r` does, Öffnen reads the
// file's first sector and lists the runs `tarvin --file` prints, the position line then
// names the file and the byte; a cancelled read keeps nothing; a volume TSK cannot read
// gets a box.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "captured_run.h"
#include "machine.h"
#include "machine_testing.h"
#include "pm_testing.h"
#include "program.h"
#include "resources.h"
#include "structure_images.h"
#include "tarvin_fixture.h"
#include "text_lines.h"

namespace {

using Lines = std::vector<std::string>;

// First sector of the FAT partition: the script partitions and formats at it, fls reads with it as
// offset, and drive-relative sectors add it to count on the disk.
constexpr uint64_t kFatStart = 2048;

std::string Quoted(const std::string &word)
{
    // Wraps a word in single quotes for the shell.
    return "'" + word + "'";
}

// Passed to OnNextDialog for the progress window: it pumps events until the window hides or two
// minutes pass, then fails if it is still visible.
void AwaitEnd(HWND progress)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (pmtest::IsVisible(progress) && std::chrono::steady_clock::now() < deadline) {
        pmtest::RunUntilIdle();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_FALSE(pmtest::IsVisible(progress)) << "the progress window never closed";
}

// `fls -r` in the dialog's form: two blanks a level, a directory's "/", deleted marked.
// TSK's own virtual entries ($FAT1, $OrphanFiles, ...) are left out on both sides.
Lines FlsTree(const std::string &image)
{
    // Each fls line yields one item indented by its depth, as the dialog lists it.
    Lines tree;
    for (const std::string &line : SplitLines(structimg::ToolOutput(
             "fls -r -o " + std::to_string(kFatStart) + " " + Quoted(image)))) {
        // "++ r/r 12:<tab>NAME" two levels down.
        const size_t at = line.find_first_not_of('+');
        if (at == std::string::npos)
            continue;
        const unsigned depth = unsigned(at);
        const size_t tab = line.find('\t');
        if (tab == std::string::npos)
            continue;
        const std::string name = line.substr(tab + 1);
        if (name.empty() || name[0] == '$')
            continue;
        // Below the root a blank follows the '+' signs: "+ d/d 5:\tDOCS" gives at 1 and the type
        // at 2, while a root line "d/d ..." has its type at 0.
        const bool directory = line.compare(line[at] == ' ' ? at + 1 : at, 3, "d/d") == 0;
        // fls marks a deleted entry with " * " before the tab, as in "r/r * 9:\tOLD.TXT"; a marker
        // after the tab would be part of the name.
        const bool deleted = line.find(" * ", at) < tab;
        tree.push_back(std::string(2 * depth, ' ') + name + (directory ? "/" : "") +
                       (deleted ? " (gel\x94scht)" : ""));
    }
    return tree;
}

Lines WithoutVirtualEntries(const Lines &items)
{
    Lines kept;
    for (const std::string &item : items)
        if (item.find_first_not_of(' ') != std::string::npos && item[item.find_first_not_of(' ')] != '$')
            kept.push_back(item);
    return kept;
}

// Each test builds its own image with shell tools before the program starts, so SetUp only names
// the image file.
class FileTreeTest : public TarvinTest {
protected:
    void SetUp() override { disk_ = dir_.file("files.img"); }

    void StartWith(const std::string &script)
    {
        // "made" is printed only if every step joined by && succeeded; otherwise the tools are
        // missing or failed and the test is skipped.
        const std::string made = structimg::ToolOutput(script + " && echo made");
        if (made.find("made") == std::string::npos)
            GTEST_SKIP() << "the tools could not make the image: " << script;
        MachineReset();
        // The image is attached as disk 0 before the session state and the main window are set up.
        ASSERT_EQ(MachineAttachDisk(disk_.c_str(), 0), 0u);
        ASSERT_EQ(SetUpSessionState(), 1);
        pmtest::ClearShownBoxes();
        CreateMainWindow();
        pmtest::RunUntilIdle();
    }

    // The image is 32 MiB with one type-6 partition of 40960 sectors at sector 2048. mkfs.fat
    // takes 20480 KiB (the same 40960 sectors) and writes 2048 hidden sectors. mtools reaches the
    // volume at byte offset 2048 * 512 through "@@". OLD.TXT is deleted last, so the tree holds
    // exactly one deleted entry.
    std::string FatDiskScript() const
    {
        const std::string image = Quoted(disk_);
        const std::string volume = Quoted(disk_ + "@@" + std::to_string(kFatStart * 512));
        const std::string payload = Quoted(dir_.file("large.bin"));
        return "rm -f " + image + " && truncate -s 32M " + image +
               " && printf 'label: dos\\nstart=2048, size=40960, type=6\\n' | sfdisk -q " + image +
               " && mkfs.fat -F 16 --offset 2048 -h 2048 " + image + " 20480 >/dev/null" +
               " && head -c 40000 /dev/urandom > " + payload + " && echo hello > " + Quoted(dir_.file("hello.txt")) +
               " && mcopy -i " + volume + " " + Quoted(dir_.file("hello.txt")) + " ::HELLO.TXT" +
               " && mcopy -i " + volume + " " + Quoted(dir_.file("hello.txt")) + " ::OLD.TXT" +
               " && mmd -i " + volume + " ::DOCS ::DOCS/SUB" +
               " && mcopy -i " + volume + " " + payload + " ::DOCS/LARGE.BIN" +
               " && mcopy -i " + volume + " " + Quoted(dir_.file("hello.txt")) + " ::DOCS/SUB/NOTE.TXT" +
               " && mdel -i " + volume + " ::OLD.TXT";
    }

    std::string PositionLine() { return pmtest::WindowText(Child(kIdPositionLine)); }
};

TEST_F(FileTreeTest, ListsTheTreeAsFlsDoesAndOpeningReadsTheFileAndListsItsRuns)
{
    StartWith(FatDiskScript());
    // The count of 2 is set here so that the test can check later that opening a file keeps it.
    SelectSectors(0, 2);
    // tarvin --file prints one run per line; the first number of the first line is the file's
    // first sector counted from the drive.
    const std::string tarvinRuns = RunCaptured("timeout 120 '" TARVIN_BINARY "' --file C:/DOCS/LARGE.BIN " +
                                                   Quoted(disk_) + " 2>/dev/null",
                                               dir_.path())
                                       .out;
    const Lines expectedRuns = SplitLines(tarvinRuns);
    ASSERT_FALSE(expectedRuns.empty());
    const uint64_t first = std::stoull(expectedRuns.front());

    EXPECT_EQ(PositionLine().find("in:"), std::string::npos) << "no index yet: " << PositionLine();
    Lines listed;
    Lines runs;
    // Two handlers are queued in order: the first waits out the progress window, the second acts
    // in the file dialog that follows it.
    pmtest::OnNextDialog(AwaitEnd);
    pmtest::OnNextDialog([&](HWND dialog) {
        const HWND list = WinWindowFromID(dialog, kIdFileTreeList);
        listed = pmtest::ListItems(list);
        // Two leading blanks mean depth one, the entry under DOCS/.
        const auto large = std::find(listed.begin(), listed.end(), "  LARGE.BIN");
        ASSERT_NE(large, listed.end());
        pmtest::SelectListItem(list, int(large - listed.begin()));
        pmtest::Click(WinWindowFromID(dialog, kIdFileTreeOpen));
        runs = pmtest::ListItems(WinWindowFromID(dialog, kIdFileRunsList));
        pmtest::Click(WinWindowFromID(dialog, kIdFileTreeClose));
    });
    pmtest::ClickMenuItem(hwndFrame, kCmdFileTree);
    pmtest::RunUntilIdle();
    EXPECT_EQ(WithoutVirtualEntries(listed), FlsTree(disk_));
    EXPECT_EQ(runs, expectedRuns);
    EXPECT_EQ(sessionState.startSector, first);
    EXPECT_EQ(sessionState.sectorCount, 2u) << "the count stays";
    // The editor shows the sectors counted on the disk, so the partition start is added to the
    // drive-relative sector.
    EXPECT_EQ(EditText(), ImageText(kFatStart + first, 2));
    EXPECT_TRUE(pmtest::ShownBoxes().empty());

    // The index now exists: the line names the file and the byte, sector after sector.
    EXPECT_NE(PositionLine().find("   in: /DOCS/LARGE.BIN (Byte 0)"), std::string::npos) << PositionLine();
    // Three sectors past the start of the file, 3 * 512 = 1536.
    SelectSectors(uint32_t(first + 3), 1);
    EXPECT_NE(PositionLine().find("   in: /DOCS/LARGE.BIN (Byte 1536)"), std::string::npos) << PositionLine();
    SelectSectors(0, 1);
    EXPECT_EQ(PositionLine().find("in:"), std::string::npos) << PositionLine();

    // Kept for the drive: the second time needs no progress window.
    bool secondOpened = false;
    // Only one handler is queued: the file dialog, titled "Datei", must come up directly, without
    // the progress window.
    pmtest::OnNextDialog([&](HWND dialog) {
        secondOpened = pmtest::WindowText(dialog) == "Datei";
        pmtest::Click(WinWindowFromID(dialog, kIdFileTreeClose));
    });
    pmtest::ClickMenuItem(hwndFrame, kCmdFileTree);
    pmtest::RunUntilIdle();
    EXPECT_TRUE(secondOpened);
}

// On the disk, each volume comes under a heading and a file's runs count on the disk.
TEST_F(FileTreeTest, OnTheDiskTheVolumesAreHeadedAndTheRunsCountOnTheDisk)
{
    StartWith(FatDiskScript());
    const Lines driveRuns = SplitLines(RunCaptured("timeout 120 '" TARVIN_BINARY "' --file C:/DOCS/LARGE.BIN " +
                                                       Quoted(disk_) + " 2>/dev/null",
                                                   dir_.path())
                                           .out);
    ASSERT_FALSE(driveRuns.empty());
    // Switches the session to the whole disk by way of the partition dialog before the file tree
    // is opened.
    RunDialog(kCmdSelectPartition, [](HWND dialog) {
        pmtest::Click(WinWindowFromID(dialog, kIdPartitionPhysical));
        pmtest::SelectListItem(WinWindowFromID(dialog, kIdPartitionList), 0);
        pmtest::Click(WinWindowFromID(dialog, kIdPartitionOk));
    });
    ASSERT_EQ(sessionState.accessMethod, kMethodTrackPhysical);
    Lines listed;
    Lines runs;
    pmtest::OnNextDialog(AwaitEnd);
    pmtest::OnNextDialog([&](HWND dialog) {
        const HWND list = WinWindowFromID(dialog, kIdFileTreeList);
        listed = pmtest::ListItems(list);
        const auto large = std::find(listed.begin(), listed.end(), "  LARGE.BIN");
        ASSERT_NE(large, listed.end());
        pmtest::SelectListItem(list, int(large - listed.begin()));
        pmtest::Click(WinWindowFromID(dialog, kIdFileTreeOpen));
        runs = pmtest::ListItems(WinWindowFromID(dialog, kIdFileRunsList));
        pmtest::Click(WinWindowFromID(dialog, kIdFileTreeClose));
    });
    pmtest::ClickMenuItem(hwndFrame, kCmdFileTree);
    pmtest::RunUntilIdle();
    ASSERT_FALSE(listed.empty());
    // On the disk the first item is a volume heading beginning "[1] fat".
    EXPECT_EQ(listed.front().rfind("[1] fat", 0), 0u) << listed.front();
    ASSERT_EQ(runs.size(), driveRuns.size());
    // A run on the disk starts kFatStart sectors later than the same run counted on the drive; the
    // rest of the line after the first blank is the same.
    const uint64_t first = kFatStart + std::stoull(driveRuns.front());
    EXPECT_EQ(runs.front(), std::to_string(first) + driveRuns.front().substr(driveRuns.front().find(' ')));
    EXPECT_EQ(sessionState.startSector, first);
    EXPECT_NE(PositionLine().find("in: /DOCS/LARGE.BIN (Byte 0)"), std::string::npos) << PositionLine();
}

// A 16 GiB FAT32 volume keeps the read busy long enough to be cancelled.
TEST_F(FileTreeTest, CancelWhileReadingLeavesNoTreeAndNoDialog)
{
    const std::string image = Quoted(dir_.file("files.img"));
    // The image is 16 GiB of FAT32 with 8 sectors per cluster.
    StartWith("truncate -s 16G " + image + " && mkfs.fat -F 32 -s 8 " + image + " >/dev/null");
    // A second attempt must show the progress window again, which proves that the cancelled read
    // kept no tree.
    for (int attempt = 0; attempt < 2; ++attempt) {
        bool progressShown = false;
        pmtest::OnNextDialog([&](HWND progress) {
            progressShown = true;
            // Cancel is clicked and the window is then awaited to close, so the handler returns
            // only once the read has stopped.
            pmtest::Click(WinWindowFromID(progress, kIdProgressCancel));
            AwaitEnd(progress);
        });
        pmtest::ClickMenuItem(hwndFrame, kCmdFileTree);
        pmtest::RunUntilIdle();
        EXPECT_TRUE(progressShown) << "attempt " << attempt << ": nothing was kept, so the read starts again";
        EXPECT_FALSE(pmtest::LastDialogLeftOpen()) << "no file dialog after the cancel";
    }
    EXPECT_TRUE(pmtest::ShownBoxes().empty());
    EXPECT_EQ(PositionLine().find("in:"), std::string::npos);
}

TEST_F(FileTreeTest, AVolumeWithoutAFileSystemGetsABoxNotADialog)
{
    const std::string image = Quoted(dir_.file("files.img"));
    // The image holds a partition table but no file system, so the read finds nothing to list.
    StartWith("truncate -s 8M " + image + " && printf 'label: dos\\nstart=2048, size=8192, type=6\\n' | sfdisk -q " +
              image);
    pmtest::OnNextDialog(AwaitEnd);
    pmtest::ClickMenuItem(hwndFrame, kCmdFileTree);
    pmtest::RunUntilIdle();
    ASSERT_EQ(pmtest::ShownBoxes().size(), 1u);
    EXPECT_EQ(pmtest::ShownBoxes()[0].text, "Unbekanntes Dateisystem: hier sind keine Dateien zu finden.");
    EXPECT_FALSE(pmtest::LastDialogLeftOpen());
}

}  // namespace
