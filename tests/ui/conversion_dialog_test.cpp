// SPDX-License-Identifier: Apache-2.0
// Dialog 500: conversions on every method, its method state machine, and that it
// changes nothing of the session.
#include <Qt>

#include "pm_testing.h"
#include "resources.h"
#include "tarvin_fixture.h"
#include "conversion_dialog.h"

namespace {

using Items = std::vector<std::string>;

// Each test starts the program, takes a copy of the session state and empties the record of shown
// message boxes; TearDown then checks six fields of sessionState against that copy. A test that
// sets sessionState on purpose before the dialog runs must take the copy again, or TearDown
// reports its own change.
class ConversionDialogTest : public TarvinTest {
protected:
    void SetUp() override
    {
        Start();
        // Taken after Start() so the copy holds the state the started session reads with, not a
        // default one.
        before_ = sessionState;
        // Boxes shown while starting are dropped here, so tests can assert exact box counts for
        // the dialog alone.
        pmtest::ClearShownBoxes();
    }
    void TearDown() override
    {
        // Nothing the dialog does may change what the main window reads with.
        EXPECT_EQ(sessionState.accessMethod, before_.accessMethod);
        EXPECT_EQ(sessionState.currentDrive, before_.currentDrive);
        EXPECT_EQ(sessionState.logicalDrive, before_.logicalDrive);
        EXPECT_EQ(sessionState.physicalDisk, before_.physicalDisk);
        EXPECT_EQ(sessionState.startSector, before_.startSector);
        EXPECT_EQ(sessionState.sectorCount, before_.sectorCount);
        // The base TearDown runs only after the comparisons above.
        TarvinTest::TearDown();
    }

    // These helpers reach each control of the dialog through its id, so a test names only the
    // dialog and the control.
    static HWND Item(HWND dialog, ULONG id) { return WinWindowFromID(dialog, id); }
    static std::string Text(HWND dialog, ULONG id) { return pmtest::WindowText(Item(dialog, id)); }
    static void Set(HWND dialog, ULONG id, const char *text) { WinSetWindowText(Item(dialog, id), text); }
    static bool Checked(HWND dialog, ULONG id) { return pmtest::IsChecked(Item(dialog, id)); }
    static bool Enabled(HWND dialog, ULONG id) { return pmtest::IsEnabled(Item(dialog, id)); }
    static void Click(HWND dialog, ULONG id) { pmtest::Click(Item(dialog, id)); }

    // Joins cylinder, head and sector with "/"; an empty field leaves nothing between its slashes,
    // as in "0//1" or "//".
    static std::string Chs(HWND dialog)
    {
        return Text(dialog, kIdConversionCylinder) + "/" + Text(dialog, kIdConversionHead) + "/" +
               Text(dialog, kIdConversionSector);
    }
    // The conversion happens on the button click, not on typing, so the field is set first.
    static void ToChs(HWND dialog, const char *rba)
    {
        Set(dialog, kIdConversionRba, rba);
        Click(dialog, kIdConversionToChs);
    }
    static void ToRba(HWND dialog, const char *cylinder, const char *head, const char *sector)
    {
        Set(dialog, kIdConversionCylinder, cylinder);
        Set(dialog, kIdConversionHead, head);
        Set(dialog, kIdConversionSector, sector);
        Click(dialog, kIdConversionToRba);
    }

    // Value-initialised here; SetUp fills it after Start().
    SessionState before_{};
};

// Opened on drive C:, the dialog defaults to logical drive access by read/write (method 2); the
// list holds the drives C: and D:.
TEST_F(ConversionDialogTest, ReadWriteOnDriveCCountsFromTheDriveAndShowsHiddenSectors)
{
    RunDialog(kCmdConvertSector, [](HWND dialog) {
        EXPECT_TRUE(Checked(dialog, kIdConversionLogical));
        EXPECT_FALSE(Checked(dialog, kIdConversionPhysical));
        EXPECT_TRUE(Checked(dialog, kIdConversionReadWrite));
        EXPECT_FALSE(Checked(dialog, kIdConversionIoctl));
        EXPECT_EQ(pmtest::ListItems(Item(dialog, kIdConversionList)), (Items{"C:", "D:"}));
        EXPECT_EQ(Text(dialog, kIdConversionList), "C:");

        // Read/write counts from the start of the drive, so RBA 0 lies behind the 63 hidden
        // sectors and is shown as cylinder 0, head 1, sector 1.
        ToChs(dialog, "0");
        EXPECT_EQ(Chs(dialog), "0/1/1");
        EXPECT_EQ(Text(dialog, kIdConversionHidden), "63");

        ToRba(dialog, "1", "0", "1");
        EXPECT_EQ(Text(dialog, kIdConversionRba), "16002");  // 255 * 63 - 63

        // With IOCTL (method 1) RBA 0 maps to 0/0/1, yet the hidden-sector field still shows 63.
        Click(dialog, kIdConversionIoctl);
        EXPECT_EQ(conversionMethod, 1);
        ToChs(dialog, "0");
        EXPECT_EQ(Chs(dialog), "0/0/1");
        EXPECT_EQ(Text(dialog, kIdConversionHidden), "63");
        Click(dialog, kIdConversionClose);
    });
    // No conversion on drive C: may raise a message box.
    EXPECT_TRUE(pmtest::ShownBoxes().empty());
}

TEST_F(ConversionDialogTest, PhysicalDiskHasNoHiddenSectors)
{
    RunDialog(kCmdConvertSector, [](HWND dialog) {
        // Method 3 lists only disk "1:" and disables both logical sub-methods.
        Click(dialog, kIdConversionPhysical);
        EXPECT_EQ(conversionMethod, 3);
        EXPECT_EQ(pmtest::ListItems(Item(dialog, kIdConversionList)), (Items{"1:"}));
        EXPECT_EQ(Text(dialog, kIdConversionList), "1:");
        EXPECT_FALSE(Enabled(dialog, kIdConversionIoctl));
        EXPECT_FALSE(Enabled(dialog, kIdConversionReadWrite));

        // On the disk there are no hidden sectors, so RBA 63 is the first sector of head 1 with 63
        // sectors per track, and the field shows "---".
        ToChs(dialog, "63");
        EXPECT_EQ(Chs(dialog), "0/1/1");
        EXPECT_EQ(Text(dialog, kIdConversionHidden), "---");

        // Emptied first to show that the conversion writes "---" again.
        Set(dialog, kIdConversionHidden, "");
        // Sector 0 in 1-based sector numbering gives 0 - 1, which the test expects as 4294967295,
        // that is 2^32 - 1.
        ToRba(dialog, "0", "0", "0");
        EXPECT_EQ(Text(dialog, kIdConversionRba), "4294967295");
        EXPECT_EQ(Text(dialog, kIdConversionHidden), "---");
        Click(dialog, kIdConversionClose);
    });
}

TEST_F(ConversionDialogTest, MethodStateMachine)
{
    RunDialog(kCmdConvertSector, [](HWND dialog) {
        // 2 -> 1 -> 3 -> back to 1.
        Click(dialog, kIdConversionIoctl);
        EXPECT_EQ(conversionMethod, 1);
        Click(dialog, kIdConversionPhysical);
        EXPECT_EQ(conversionMethod, 3);
        // conversionLogicalMethod remembers the logical sub-method while the physical method is in
        // force.
        EXPECT_EQ(conversionLogicalMethod, 1);
        EXPECT_TRUE(Checked(dialog, kIdConversionIoctl));  // kept while disabled
        // Leaving the physical disk brings back the remembered IOCTL method and the drive C:.
        Click(dialog, kIdConversionLogical);
        EXPECT_EQ(conversionMethod, 1);
        EXPECT_TRUE(Enabled(dialog, kIdConversionIoctl));
        EXPECT_TRUE(Checked(dialog, kIdConversionIoctl));
        EXPECT_FALSE(Checked(dialog, kIdConversionReadWrite));
        EXPECT_TRUE(Checked(dialog, kIdConversionLogical));
        EXPECT_FALSE(Checked(dialog, kIdConversionPhysical));
        EXPECT_EQ(Text(dialog, kIdConversionList), "C:");

        // Clicking the button of the method in force changes nothing.
        Click(dialog, kIdConversionIoctl);
        Click(dialog, kIdConversionLogical);
        EXPECT_EQ(conversionMethod, 1);
        // Choosing read/write sets both the method in force and the remembered logical method to
        // 2.
        Click(dialog, kIdConversionReadWrite);
        EXPECT_EQ(conversionMethod, 2);
        EXPECT_EQ(conversionLogicalMethod, 2);
        EXPECT_TRUE(Checked(dialog, kIdConversionReadWrite));
        EXPECT_FALSE(Checked(dialog, kIdConversionIoctl));
        Click(dialog, kIdConversionClose);
    });
}

TEST_F(ConversionDialogTest, OpenedOnAPhysicalDiskReturnsToReadWrite)
{
    // The session opens on disk 1 by the physical method; before_ is taken again so that TearDown
    // compares with these values.
    sessionState.accessMethod = 3;
    sessionState.currentDrive = 1;
    before_ = sessionState;
    RunDialog(kCmdConvertSector, [](HWND dialog) {
        EXPECT_TRUE(Checked(dialog, kIdConversionPhysical));
        EXPECT_FALSE(Checked(dialog, kIdConversionLogical));
        EXPECT_FALSE(Enabled(dialog, kIdConversionIoctl));
        EXPECT_FALSE(Enabled(dialog, kIdConversionReadWrite));
        EXPECT_EQ(Text(dialog, kIdConversionList), "1:");
        // Leaving the physical disk here gives read/write (2), as nothing else was remembered for
        // the logical methods.
        Click(dialog, kIdConversionLogical);
        EXPECT_EQ(conversionMethod, 2);
        EXPECT_TRUE(Enabled(dialog, kIdConversionReadWrite));
        EXPECT_TRUE(Checked(dialog, kIdConversionReadWrite));
        Click(dialog, kIdConversionClose);
    });
}

TEST_F(ConversionDialogTest, FieldWithoutANumberChangesNothing)
{
    RunDialog(kCmdConvertSector, [](HWND dialog) {
        ToChs(dialog, "126");
        EXPECT_EQ(Chs(dialog), "0/3/1");  // 126 + 63 hidden sectors
        // Three bad inputs follow (an empty RBA, an empty head, and 4294967296, one past the
        // largest 32-bit value), and each must show one box.
        ToChs(dialog, "");
        ToRba(dialog, "0", "", "1");
        ToChs(dialog, "4294967296");
        const auto boxes = pmtest::ShownBoxes();
        ASSERT_EQ(boxes.size(), 3u);
        for (const auto &box : boxes)
            EXPECT_EQ(box.text, "Format der Eingabefelder inkorrekt!");
        // A failing conversion writes nothing: the fields keep what was typed, and the hidden
        // sectors keep 63 from the first conversion.
        EXPECT_EQ(Text(dialog, kIdConversionRba), "4294967296");
        EXPECT_EQ(Chs(dialog), "0//1");
        EXPECT_EQ(Text(dialog, kIdConversionHidden), "63");
        Click(dialog, kIdConversionClose);
    });
}

TEST_F(ConversionDialogTest, DriveThatCannotBeOpenedGivesTheConversionError)
{
    // Bit 0 stands for A:, so bit 25 is Z:.
    sessionState.driveMap |= 1u << 25;  // Z: is listed but does not exist
    RunDialog(kCmdConvertSector, [](HWND dialog) {
        // Item 2 follows C: and D: in the list.
        pmtest::SelectListItem(Item(dialog, kIdConversionList), 2);
        ASSERT_EQ(Text(dialog, kIdConversionList), "Z:");
        ToChs(dialog, "0");
        const auto boxes = pmtest::ShownBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, "DOS_Fehler 15 bei Sektorumrechnung!");
        // The error box is shown without a title of its own.
        EXPECT_FALSE(boxes[0].titleGiven);
        // The conversion that failed leaves the cylinder, head, sector and hidden-sector fields
        // empty.
        EXPECT_EQ(Chs(dialog), "//");
        EXPECT_EQ(Text(dialog, kIdConversionHidden), "");
        Click(dialog, kIdConversionClose);
    });
    // The drive map is put back to its value before the test.
    sessionState.driveMap = before_.driveMap;
}

// No Close click is made, so Return must close the dialog for RunDialog to finish.
TEST_F(ConversionDialogTest, EnterClosesEscapeDoesNot)
{
    RunDialog(kCmdConvertSector, [](HWND dialog) {
        pmtest::PressKey(dialog, Qt::Key_Escape, Qt::NoModifier);
        pmtest::RunUntilIdle();
        EXPECT_TRUE(pmtest::IsVisible(dialog));
        pmtest::PressKey(dialog, Qt::Key_Return, Qt::NoModifier);
    });
}

}  // namespace
