// SPDX-License-Identifier: Apache-2.0
// The windows that explain where the user is, on disks made by sfdisk, sgdisk and the
// mkfs tools: "Gehe zu" reads the run at a landmark fsstat names, rebuilt for the disk
// once the disk is selected; a click on an MBR row reads that partition; the extended
// boot sector view of a FAT32 volume shows minfo's totals; the GPT view lists sgdisk's
// partitions; the data inspector follows the caret.
#include <Qt>

#include <algorithm>

#include "data_inspector_window.h"
#include "machine.h"
#include "machine_testing.h"
#include "pm_testing.h"
#include "program.h"
#include "resources.h"
#include "shown_run.h"
#include "structure_images.h"
#include "structure_view_lines.h"
#include "tarvin_fixture.h"

namespace {

// Builds real disk images with external tools and starts the program on them instead of the
// fixture's default images.
class StructureWindows : public TarvinTest {
protected:
    // Does not call Start(); each test calls StartWith after the skip check, because the image has
    // to exist before the machine boots.
    void SetUp() override
    {
        // MissingTool gives the name of a missing tool, or an empty string when every tool is
        // present.
        if (const std::string missing = structimg::MissingTool(); !missing.empty())
            GTEST_SKIP() << missing << " is not installed";
    }

    // `make` returns "" on success or the name of the tool that failed. The machine is reset, the
    // disk is attached as disk 0, and the session is set up before the window exists. Boxes are
    // cleared before CreateMainWindow, so a box from the first read still counts.
    void StartWith(const std::string &name, std::string (*make)(const std::string &))
    {
        disk_ = dir_.file(name);
        ASSERT_EQ(make(disk_), "");
        MachineReset();
        ASSERT_EQ(MachineAttachDisk(disk_.c_str(), 0), 0u);
        ASSERT_EQ(SetUpSessionState(), 1);
        pmtest::ClearShownBoxes();
        CreateMainWindow();
        pmtest::RunUntilIdle();
    }

    // The landmark item whose text starts with `start`; 0 when the menu has none.
    ULONG LandmarkItem(const std::string &start)
    {
        // rfind(start, 0) == 0 is a prefix test, and the first matching item wins.
        for (const auto &[id, text] : pmtest::MenuItems(hwndFrame, kMenuGoTo))
            if (text.rfind(start, 0) == 0)
                return id;
        return 0;
    }

    std::vector<std::string> ShownLines(const std::vector<ViewLine> &lines)
    {
        std::vector<std::string> texts;
        for (const ViewLine &line : lines)
            texts.push_back(line.text);
        return texts;
    }

    bool Has(const std::vector<std::string> &lines, const std::string &line)
    {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
};

// Pads the label on the left to 49 characters and then adds ":  " and the value; "Anzahl Sektoren
// (32 Bit)" has 24 characters and gets 25 spaces. Labels longer than 49 characters are not
// expected.
std::string Field(const std::string &label, const std::string &value)
{
    return std::string(49 - label.size(), ' ') + label + ":  " + value;
}

TEST_F(StructureWindows, GoToReadsTheLandmarksRunKeepingTheCountAndFollowsTheSelection)
{
    StartWith("mbr.img", structimg::MakeMbrDisk);
    // Count 2 is set first, so every landmark read must keep it.
    SelectSectors(0, 2);
    const auto fsstat = structimg::ToolVolumeLandmarks(disk_, 2048, 20480);
    // The first sector is the one stored in the session. For drive C it is relative to the volume
    // at 2048, so diskSector adds 2048 to it.
    const struct {
        std::string item;
        uint64_t sector, diskSector;
        int32_t method;
    } cases[] = {
        {"FAT 2\tC: ", fsstat.at("FAT 2"), 2048 + fsstat.at("FAT 2"), kMethodBytesLogical},
        {"EBR 1\t1: ", 22528, 22528, kMethodTrackPhysical},
    };
    // The order matters: the FAT 2 item exists only while drive C is selected, and the EBR item
    // switches the program to disk 1.
    for (const auto &c : cases) {
        const ULONG item = LandmarkItem(c.item);
        ASSERT_NE(item, 0u) << c.item;
        pmtest::ClickMenuItem(hwndFrame, item);
        EXPECT_EQ(sessionState.startSector, c.sector) << c.item;
        EXPECT_EQ(sessionState.sectorCount, 2u);
        EXPECT_EQ(sessionState.accessMethod, c.method);
        EXPECT_EQ(EditText(), ImageText(c.diskSector, 2)) << c.item;
    }
    // Disk 1 selected: its own tables, no longer drive C's FATs.
    EXPECT_EQ(LandmarkItem("FAT 2\tC: "), 0u);
    EXPECT_NE(LandmarkItem("MBR\t1: 0"), 0u);
    EXPECT_TRUE(pmtest::ShownBoxes().empty());
}

TEST_F(StructureWindows, ClickOnAnMbrRowReadsThatPartitionOnTheDiskOrItsDrive)
{
    StartWith("mbr.img", structimg::MakeMbrDisk);
    pmtest::ClickMenuItem(hwndFrame, LandmarkItem("MBR\t1: 0"));
    pmtest::ClickMenuItem(hwndFrame, kCmdViewPartitionTable);
    const HWND view = Child(kIdPartitionView);
    // PM's y grows upward, so height - 1 minus an offset from the top gives the row. 110 + 15 - 5
    // = 120 pixels down is the same spot that clickRow(1) hits below.
    const LONG height = pmtest::WindowRect(view).yTop - pmtest::WindowRect(view).yBottom;
    // Row 2, the extended partition: its first sector on the disk, an EBR.
    pmtest::ClickAt(view, 100, height - 1 - (110 + 15 - 5));
    EXPECT_EQ(sessionState.accessMethod, kMethodTrackPhysical);
    EXPECT_EQ(sessionState.startSector, 22528u);
    EXPECT_EQ(sessionState.viewMode, kViewHex);
    // Back on the MBR, Enter reads the row clicked last.
    pmtest::ClickMenuItem(hwndFrame, LandmarkItem("MBR\t1: 0"));
    EXPECT_EQ(sessionState.startSector, 0u);
    pmtest::ClickMenuItem(hwndFrame, kCmdViewPartitionTable);
    // Enter reads the row clicked last (22528), not the row of the sector being shown.
    pmtest::PressKey(view, Qt::Key_Return, Qt::NoModifier);
    EXPECT_EQ(sessionState.startSector, 22528u);
    EXPECT_EQ(EditText(), ImageText(22528, 1));
}

// Three logical partitions by sfdisk, so the second EBR links to a third one; no file
// systems, the tables alone count.
std::string MakeThreeLogicalsDisk(const std::string &path)
{
    // Quoted so that the shell takes the path as one word.
    const std::string quoted = "'" + path + "'";
    // "ok" is printed only if truncate and sfdisk both succeed; otherwise the returned "sfdisk"
    // makes StartWith's ASSERT fail with the tool's name.
    if (structimg::ToolOutput("truncate -s 32M " + quoted +
                              " && printf 'label: dos\\nstart=2048, size=40960, type=5\\nstart=4096, size=8192, type=83\\n"
                              "start=14336, size=8192, type=83\\nstart=24576, size=8192, type=83\\n' | sfdisk -q " + quoted + " && echo ok") !=
        "ok\n")
        return "sfdisk";
    return "";
}

// The starts of the logical partitions (5, 6, ...) as `sfdisk -d` lists them.
std::vector<uint64_t> SfdiskLogicalStarts(const std::string &image)
{
    std::vector<uint64_t> starts;
    // The test reads the starts back from sfdisk -d instead of relying on the script's values.
    const std::string dump = structimg::ToolOutput("sfdisk -d '" + image + "'");
    // The search stops at the first missing number. stoull skips the blanks after "start=" and
    // stops at the comma, so "start=     4096," gives 4096.
    for (int number = 5;; ++number) {
        const size_t line = dump.find(image + std::to_string(number) + " : start=");
        if (line == std::string::npos)
            return starts;
        starts.push_back(std::stoull(dump.substr(dump.find("start=", line) + 6)));
    }
}

TEST_F(StructureWindows, ClickOnAnEbrsRowsFollowsTheChainToTheSectorsSfdiskNames)
{
    StartWith("logicals.img", MakeThreeLogicalsDisk);
    const std::vector<uint64_t> logicals = SfdiskLogicalStarts(disk_);
    ASSERT_EQ(logicals.size(), 3u);
    // Selects the first partition with physical access, so the sector numbers that follow count
    // from the start of the disk.
    RunDialog(kCmdSelectPartition, [](HWND dialog) {
        pmtest::Click(WinWindowFromID(dialog, kIdPartitionPhysical));
        pmtest::SelectListItem(WinWindowFromID(dialog, kIdPartitionList), 0);
        pmtest::Click(WinWindowFromID(dialog, kIdPartitionOk));
    });
    ASSERT_EQ(sessionState.accessMethod, kMethodTrackPhysical);
    // 2048 is the extended partition's start in the script, so its first sector is the first EBR.
    SelectSectors(2048, 1);
    const HWND view = Child(kIdPartitionView);
    const auto clickRow = [&](int row) {
        pmtest::ClickMenuItem(hwndFrame, kCmdViewPartitionTable);
        const LONG height = pmtest::WindowRect(view).yTop - pmtest::WindowRect(view).yBottom;
        pmtest::ClickAt(view, 100, height - 1 - (110 + 15 * row - 5));
    };
    const auto firstEntryStart = [] {
        // Offset 446 is the MBR partition table, and offset 8 of an entry holds its little-endian
        // start. e[3] is widened before the shift of 24 so the top byte cannot reach an int's sign
        // bit.
        const unsigned char *e = sessionState.sectorBuffer + 446 + 8;
        return e[0] | e[1] << 8 | e[2] << 16 | uint32_t(e[3]) << 24;
    };
    // Each EBR's own entry counts from the EBR, its link from the extended partition.
    for (size_t i = 0; i < logicals.size(); ++i) {
        const uint32_t ebr = sessionState.startSector;
        EXPECT_EQ(ebr + firstEntryStart(), logicals[i]) << "EBR " << i + 1 << " at " << ebr;
        // Row 1 is the link, so a click reads the next EBR. It must lie after the current logical
        // start and before the next one, and the next pass checks it.
        if (i + 1 < logicals.size()) {
            clickRow(1);
            EXPECT_LT(sessionState.startSector, logicals[i + 1]);
            EXPECT_GT(sessionState.startSector, logicals[i]);
        }
    }
    // After the loop the third EBR is shown, and its row 0 leads to the last logical partition
    // without leaving physical access.
    clickRow(0);
    EXPECT_EQ(sessionState.startSector, logicals[2]);
    EXPECT_EQ(sessionState.accessMethod, kMethodTrackPhysical);
}

TEST_F(StructureWindows, ExtendedBootSectorOfFat32ShowsMinfosTotalsAndGptListsSgdisksPartitions)
{
    StartWith("gpt.img", structimg::MakeGptDisk);
    // 1048576 bytes equals sector 2048 at 512 bytes a sector, which is where sgdisk's first
    // partition begins.
    const std::string minfo = structimg::ToolOutput("minfo -i '" + disk_ + "'@@1048576 ::");
    pmtest::ClickMenuItem(hwndFrame, kCmdViewExtendedBootSector);
    EXPECT_EQ(sessionState.viewMode, kViewExtendedBootSector);
    EXPECT_TRUE(pmtest::IsVisible(Child(kIdBootView)));
    // The text after "big size: ", up to the first blank, is minfo's 32-bit sector total.
    const std::string big = minfo.substr(minfo.find("big size: ") + 10);
    const auto boot = ShownLines(ComposeExtendedBootSectorLines(ShownRunBytes(hwndClient, 1).data()));
    EXPECT_TRUE(Has(boot, Field("Anzahl Sektoren (32 Bit)", big.substr(0, big.find(' '))))) << minfo;

    pmtest::ClickMenuItem(hwndFrame, LandmarkItem("GPT-Kopf\t1: 1"));
    // Two sectors cover the GPT header and the first sector of entries, which matches the two
    // sectors and 1024 bytes passed to ComposeGptLines.
    SelectSectors(1, 2);
    pmtest::ClickMenuItem(hwndFrame, kCmdViewGpt);
    EXPECT_TRUE(pmtest::IsVisible(Child(kIdPartitionView)));
    const auto gpt = ShownLines(ComposeGptLines(ShownRunBytes(hwndClient, 2).data(), 1024));
    const std::string sgdisk = structimg::ToolOutput("sgdisk -p '" + disk_ + "'");
    // Prefixes of partitions 1 and 4 as sgdisk -p prints them (number, first and last sector); on
    // failure, both listings are printed.
    for (const char *row : {"   1            2048          137215", "   4          268288          333823"})
        EXPECT_TRUE(std::any_of(gpt.begin(), gpt.end(), [&](const std::string &l) { return l.rfind(row, 0) == 0; }))
            << row << "\n" << sgdisk << "\n" << ::testing::PrintToString(gpt);
}

TEST_F(StructureWindows, DataInspectorShowsTheBytesAtTheCaretAsItMoves)
{
    StartWith("mbr.img", structimg::MakeMbrDisk);
    pmtest::PressKey(hwndFrame, Qt::Key_I, Qt::ControlModifier);
    ASSERT_NE(DataInspectorFrame(), NULLHANDLE);
    EXPECT_TRUE(pmtest::IsVisible(DataInspectorFrame()));
    // Sector 2048 is the volume's first sector, which is what the first read shows.
    const std::vector<unsigned char> bytes = ImageBytes(2048, 1);
    for (uint32_t index : {11u, 510u}) {
        // Each row holds 16 bytes, so 510 is row 31, column 14; its 16-bit value also takes byte
        // 511, the last one in the sector.
        pmtest::SetCaret(Child(kIdEditControl), PairPosition(0, index / 16, index % 16));
        pmtest::RunUntilIdle();
        const std::vector<std::string> lines = DataInspectorLines();
        const unsigned value16 = bytes[index] | bytes[index + 1] << 8;
        EXPECT_TRUE(Has(lines, "Byte " + std::to_string(index) + " des Puffers:")) << index;
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string &l) {
            return l.find("16 Bit (LE) ohne Vorzeichen:  " + std::to_string(value16)) != std::string::npos;
        })) << index;
    }
    // Closing the inspector must leave the main frame open.
    pmtest::CloseWindow(DataInspectorFrame());
    EXPECT_FALSE(pmtest::IsVisible(DataInspectorFrame()));
    EXPECT_TRUE(pmtest::IsVisible(hwndFrame));
}

}  // namespace
