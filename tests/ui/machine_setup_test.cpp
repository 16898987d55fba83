// SPDX-License-Identifier: Apache-2.0
// The machine as the program sets it up from its command line (AttachDisks), then used
// through the main window: the demo machine with and without --read-only, and sixteen
// disks in the partition dialog.
#include <cstdio>
#include <cstdlib>

#include "kelmor.h"
#include "machine.h"
#include "machine_testing.h"
#include "pm_testing.h"
#include "resources.h"
#include "tarvin_fixture.h"
#include "machine_setup.h"
#include "program.h"

namespace {

using Items = std::vector<std::string>;

class MachineSetupTest : public TarvinTest {
protected:
    // Attaches as `tarvin [--read-only] [paths...]` would, then opens the main window.
    void StartProgram(const std::vector<std::string> &paths, bool readOnly)
    {
        MachineReset();
        char *message = nullptr;
        size_t length = 0;
        std::FILE *err = open_memstream(&message, &length);
        ASSERT_NE(err, nullptr);
        const int attached = AttachDisks(paths, readOnly, err);
        std::fclose(err);
        const std::string text(message, length);
        std::free(message);
        ASSERT_EQ(attached, 1) << text;
        ASSERT_EQ(text, "");
        ASSERT_EQ(SetUpSessionState(), 1);
        pmtest::ClearShownBoxes();
        pmtest::ClearBeeps();
        CreateMainWindow();
        pmtest::RunUntilIdle();
    }

    // Sector 0 of demo disk 1, read through the disk itself.
    static std::vector<unsigned char> DemoSector()
    {
        std::vector<unsigned char> sector(kSectorSize);
        EXPECT_EQ(ABS_ReadSectors('1', 0, 1, sector.data(), 0), 0u);
        return sector;
    }
};

// With --read-only even the demo machine refuses every write, as --help promises.
TEST_F(MachineSetupTest, DemoMachineHonoursReadOnly)
{
    for (bool readOnly : {false, true}) {
        SCOPED_TRACE(readOnly ? "--read-only" : "writable");
        StartProgram({}, readOnly);
        const std::vector<unsigned char> before = DemoSector();
        ASSERT_NE(before[0], 0xA7);
        sessionState.accessMethod = 3;
        sessionState.currentDrive = 1;
        ReadAgain();
        Overtype(PairPosition(0, 0, 0), "A7");
        Save(MBID_OK);

        const auto boxes = pmtest::ShownBoxes();
        std::vector<unsigned char> expected = before;
        if (readOnly) {
            ASSERT_EQ(boxes.size(), 2u);
            EXPECT_EQ(boxes[1].text, "DOS-Fehler 19 beim Schreiben von Sektoren!");
        } else {
            EXPECT_EQ(boxes.size(), 1u);
            expected[0] = 0xA7;
        }
        EXPECT_EQ(DemoSector(), expected);
        TearDown();
    }
}

// Disks 10 to 16 are named ":" to "@" and follow disk 9 in the list.
TEST_F(MachineSetupTest, PartitionDialogListsAndSelectsSixteenDisks)
{
    testimg::DiskSpec spec;
    spec.primaries = {{0x06, 20000, true}};
    std::vector<std::string> paths;
    for (unsigned char n = 1; n <= MACHINE_MAX_DISKS; ++n) {
        paths.push_back(dir_.file("disk" + std::to_string(n) + ".img"));
        testimg::MakeDiskImage(paths.back(), spec);
        testimg::WriteFileBytes(paths.back(), 0x10, {n});  // in the MBR's boot code: whose sector 0 this is
    }
    StartProgram(paths, false);
    ASSERT_EQ(sessionState.diskCount, MACHINE_MAX_DISKS);

    const Items names = {"1:", "2:", "3:", "4:", "5:", "6:", "7:", "8:",
                         "9:", "::", ";:", "<:", "=:", ">:", "?:", "@:"};
    for (int pick : {9, 15}) {
        SCOPED_TRACE(names[pick]);
        RunDialog(kCmdSelectPartition, [&](HWND dialog) {
            pmtest::Click(WinWindowFromID(dialog, kIdPartitionPhysical));
            const HWND list = WinWindowFromID(dialog, kIdPartitionList);
            EXPECT_EQ(pmtest::ListItems(list), names);
            pmtest::SelectListItem(list, pick);
            pmtest::Click(WinWindowFromID(dialog, kIdPartitionOk));
        });
        EXPECT_EQ(sessionState.accessMethod, 3);
        EXPECT_EQ(sessionState.physicalDisk, static_cast<uint32_t>(pick + 1));
        disk_ = paths[pick];
        EXPECT_EQ(EditText(), ImageText(0, 1));
    }
    // Opened again, the dialog shows the disk last chosen.
    RunDialog(kCmdSelectPartition, [&](HWND dialog) {
        const HWND list = WinWindowFromID(dialog, kIdPartitionList);
        EXPECT_EQ(pmtest::SelectedIndex(list), 15);
        EXPECT_EQ(pmtest::WindowText(list), "@:");
        pmtest::Click(WinWindowFromID(dialog, kIdPartitionCancel));
    });
}

}  // namespace
