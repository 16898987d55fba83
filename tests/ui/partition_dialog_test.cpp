// SPDX-License-Identifier: Apache-2.0
// Dialog 300: choosing a logical drive or a physical disk.
#include <Qt>

#include "pm_testing.h"
#include "resources.h"
#include "tarvin_fixture.h"

namespace {

using Items = std::vector<std::string>;

// Each test starts with the standard disk and a floppy attached.
class PartitionDialogTest : public TarvinTest {
protected:
    void SetUp() override { Start(Images::StandardDiskAndFloppy); }

    // Controls are found by their ids within the dialog.
    static HWND Item(HWND dialog, ULONG id) { return WinWindowFromID(dialog, id); }
    static HWND List(HWND dialog) { return Item(dialog, kIdPartitionList); }
};

TEST_F(PartitionDialogTest, ListsTheDrivesWithTheCurrentOneSelected)
{
    RunDialog(kCmdSelectPartition, [](HWND dialog) {
        EXPECT_TRUE(pmtest::IsChecked(Item(dialog, kIdPartitionLogical)));
        EXPECT_FALSE(pmtest::IsChecked(Item(dialog, kIdPartitionPhysical)));
        EXPECT_EQ(pmtest::ListItems(List(dialog)), (Items{"A:", "C:", "D:"}));
        // Index 1 is C:, since B: has no entry in the list.
        EXPECT_EQ(pmtest::SelectedIndex(List(dialog)), 1);
        EXPECT_EQ(pmtest::WindowText(List(dialog)), "C:");
        pmtest::Click(Item(dialog, kIdPartitionCancel));
    });
}

TEST_F(PartitionDialogTest, MissingDriveSelectsTheNextOne)
{
    sessionState.currentDrive = 2;  // B: does not exist
    RunDialog(kCmdSelectPartition, [](HWND dialog) {
        // The next existing drive, C:, is selected instead.
        EXPECT_EQ(pmtest::WindowText(List(dialog)), "C:");
        pmtest::Click(Item(dialog, kIdPartitionCancel));
    });
}

TEST_F(PartitionDialogTest, OkWithAnotherDriveReadsIt)
{
    RunDialog(kCmdSelectPartition, [](HWND dialog) {
        // Index 2 is D:, drive number 4; OK stores it as current and logical drive with method 2
        // and reads it into the edit control.
        pmtest::SelectListItem(List(dialog), 2);
        pmtest::Click(Item(dialog, kIdPartitionOk));
    });
    EXPECT_EQ(sessionState.currentDrive, 4u);
    EXPECT_EQ(sessionState.logicalDrive, 4u);
    EXPECT_EQ(sessionState.accessMethod, 2);
    // D: is the second volume, so its first sector is what the edit control must show.
    const uint64_t driveD = volumes_.at(1).start;
    EXPECT_EQ(EditText(), ImageText(driveD, 1));
}

TEST_F(PartitionDialogTest, PhysicalDiskIsReadWithMethodThree)
{
    RunDialog(kCmdSelectPartition, [](HWND dialog) {
        // Switching to Physical refills the list with disks: here only disk 1.
        pmtest::Click(Item(dialog, kIdPartitionPhysical));
        EXPECT_EQ(pmtest::ListItems(List(dialog)), (Items{"1:"}));
        EXPECT_EQ(pmtest::WindowText(List(dialog)), "1:");
        pmtest::Click(Item(dialog, kIdPartitionOk));
    });
    EXPECT_EQ(sessionState.accessMethod, 3);
    EXPECT_EQ(sessionState.currentDrive, 1u);
    EXPECT_EQ(sessionState.physicalDisk, 1u);
    // The logical drive keeps C:, number 3, while disk 1 is read from sector 0.
    EXPECT_EQ(sessionState.logicalDrive, 3u);
    EXPECT_EQ(EditText(), ImageText(0, 1));
}

TEST_F(PartitionDialogTest, CancelChangesNothing)
{
    // Copied before the dialog, so any change, even from only clicking Physical, shows.
    const SessionState before = sessionState;
    const std::string text = EditText();
    RunDialog(kCmdSelectPartition, [](HWND dialog) {
        pmtest::Click(Item(dialog, kIdPartitionPhysical));
        pmtest::Click(Item(dialog, kIdPartitionCancel));
    });
    EXPECT_EQ(sessionState.accessMethod, before.accessMethod);
    EXPECT_EQ(sessionState.currentDrive, before.currentDrive);
    EXPECT_EQ(sessionState.physicalDisk, before.physicalDisk);
    EXPECT_EQ(EditText(), text);
}

TEST_F(PartitionDialogTest, OkOnAnEmptyListStoresNothingAndDoesNotRead)
{
    sessionState.diskCount = 0;  // as when the disk count could not be queried
    const std::string text = EditText();
    RunDialog(kCmdSelectPartition, [](HWND dialog) {
        pmtest::Click(Item(dialog, kIdPartitionPhysical));
        EXPECT_TRUE(pmtest::ListItems(List(dialog)).empty());
        pmtest::Click(Item(dialog, kIdPartitionOk));
    });
    // The earlier logical choice stays, no sector is read and no error box is shown.
    EXPECT_EQ(sessionState.accessMethod, 2);
    EXPECT_EQ(sessionState.currentDrive, 3u);
    EXPECT_EQ(EditText(), text);
    EXPECT_TRUE(pmtest::ShownBoxes().empty());
}

TEST_F(PartitionDialogTest, TrackMethodIsKeptUnlessLogicalIsClicked)
{
    // With method 1 the Logical button is shown checked, yet OK alone keeps method 1; only
    // clicking Logical sets method 2.
    sessionState.accessMethod = 1;
    RunDialog(kCmdSelectPartition, [](HWND dialog) {
        EXPECT_TRUE(pmtest::IsChecked(Item(dialog, kIdPartitionLogical)));
        pmtest::Click(Item(dialog, kIdPartitionOk));
    });
    EXPECT_EQ(sessionState.accessMethod, 1);

    RunDialog(kCmdSelectPartition, [](HWND dialog) {
        pmtest::Click(Item(dialog, kIdPartitionLogical));
        pmtest::Click(Item(dialog, kIdPartitionOk));
    });
    EXPECT_EQ(sessionState.accessMethod, 2);
}

TEST_F(PartitionDialogTest, EscapeDoesNotCloseTheDialog)
{
    RunDialog(kCmdSelectPartition, [](HWND dialog) {
        // Escape must leave the dialog open, so Cancel is still needed to end RunDialog.
        pmtest::PressKey(dialog, Qt::Key_Escape, Qt::NoModifier);
        pmtest::RunUntilIdle();
        EXPECT_TRUE(pmtest::IsVisible(dialog));
        pmtest::Click(Item(dialog, kIdPartitionCancel));
    });
}

}  // namespace
