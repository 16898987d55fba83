// SPDX-License-Identifier: Apache-2.0
// The three views: which windows show, and what the graphical views draw from.
#include <Qt>

#include <cstring>
#include <fstream>
#include <iterator>

#include "pm_testing.h"
#include "resources.h"
#include "tarvin_fixture.h"

namespace {

// Drives the hex view and the two graphical views through keys sent to the frame window: F2, F3
// and F4 switch the view, and screenshots of the graphical views are compared as PNG bytes to tell
// whether they draw from the sector buffer. SetUp starts the program for each test. Press runs the
// event loop until idle after each key, so the checks see the finished switch. Grab saves a
// screenshot in the fixture's directory and reads the file back whole.
class ViewsTest : public TarvinTest {
protected:
    void SetUp() override { Start(); }

    void Press(int key) { pmtest::PressKey(hwndFrame, key, Qt::NoModifier); pmtest::RunUntilIdle(); }

    // Each failing expectation is tagged with the child window's id, so the message names the
    // window at fault.
    void ExpectVisible(std::initializer_list<ULONG> shown, std::initializer_list<ULONG> hidden)
    {
        for (ULONG id : shown)
            EXPECT_TRUE(pmtest::IsVisible(Child(id))) << id;
        for (ULONG id : hidden)
            EXPECT_FALSE(pmtest::IsVisible(Child(id))) << id;
    }

    std::string Grab(const std::string &name)
    {
        const std::string path = dir_.file(name);
        EXPECT_TRUE(pmtest::GrabPng(hwndFrame, path));
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
};

TEST_F(ViewsTest, FunctionKeysSwitchViewsWithoutReadingAndKeepUnsavedEdits)
{
    // The hex text is changed before any switch, so that the return to F2 can show the unsaved
    // edit survived two view changes.
    Overtype(PairPosition(0, 0, 0), "12");
    const std::string edited = EditText();

    Press(Qt::Key_F3);
    EXPECT_EQ(sessionState.viewMode, kViewPartitionTable);
    ExpectVisible({kIdPartitionView}, {kIdEditControl, kCmdReadRun, kCmdSaveRun, kIdBootView});
    EXPECT_EQ(pmtest::FocusWindow(), Child(kIdPartitionView));

    Press(Qt::Key_F4);
    EXPECT_EQ(sessionState.viewMode, kViewBootSector);
    ExpectVisible({kIdBootView}, {kIdEditControl, kCmdReadRun, kCmdSaveRun, kIdPartitionView});
    EXPECT_EQ(pmtest::FocusWindow(), Child(kIdBootView));

    Press(Qt::Key_F2);
    EXPECT_EQ(sessionState.viewMode, kViewHex);
    ExpectVisible({kIdEditControl, kCmdReadRun, kCmdSaveRun}, {kIdPartitionView, kIdBootView});
    EXPECT_EQ(pmtest::FocusWindow(), Child(kIdEditControl));
    EXPECT_EQ(EditText(), edited);
    // No message box came up during any of the switches.
    EXPECT_TRUE(pmtest::ShownBoxes().empty());
}

TEST_F(ViewsTest, PartitionViewDrawsTheFirstSectorOfTheDisk)
{
    sessionState.accessMethod = 3;
    sessionState.currentDrive = 1;
    ReadAgain();
    const auto mbr = ImageBytes(0, 1);
    // The buffer must hold the image's first sector before F3 is pressed, so that the picture
    // below is drawn from those bytes.
    ASSERT_EQ(std::memcmp(sessionState.sectorBuffer, mbr.data(), kSectorSize), 0);
    Press(Qt::Key_F3);
    const std::string table = Grab("mbr.png");

    // The same view of the boot sector of drive C looks different.
    Press(Qt::Key_F2);
    sessionState.accessMethod = 2;
    sessionState.currentDrive = 3;
    ReadAgain();
    Press(Qt::Key_F3);
    // Only inequality is checked: the two pictures must differ, and nothing else about them is
    // compared.
    EXPECT_TRUE(Grab("boot-as-mbr.png") != table);
}

TEST_F(ViewsTest, AfterASaveAttemptTheViewsShowTheBytesTakenFromTheText)
{
    Press(Qt::Key_F4);
    const std::string original = Grab("boot.png");
    Press(Qt::Key_F2);

    // Bytes 3 to 10 hold the OEM name that the boot sector view shows.
    ASSERT_NE(ImageBytes(kDriveCStart, 1)[3], 0x58);
    Overtype(PairPosition(0, 0, 3), "58");
    // The save is answered with cancel: the edited byte still reaches the sector buffer, while the
    // image keeps its old byte.
    Save(MBID_CANCEL);
    EXPECT_EQ(sessionState.sectorBuffer[3], 0x58);
    EXPECT_NE(ImageBytes(kDriveCStart, 1)[3], 0x58);

    Press(Qt::Key_F4);
    EXPECT_TRUE(Grab("boot-edited.png") != original);
}

}  // namespace
