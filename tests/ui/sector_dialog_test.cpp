// SPDX-License-Identifier: Apache-2.0
// Dialog 400: start sector, count and the category-8 access method.
#include <Qt>

#include "messages.h"
#include "pm_testing.h"
#include "resources.h"
#include "tarvin_fixture.h"

namespace {

// Shared fixture for the sector dialog tests; the start values the dialog shows (0 and 1) come
// from the session that Start() sets up, and the refusal tests compare against these values.
class SectorDialogTest : public TarvinTest {
protected:
    // Each test begins with the program already running, so the session state and the edit
    // control's text are those of the first read.
    void SetUp() override { Start(); }

    static HWND Item(HWND dialog, ULONG id) { return WinWindowFromID(dialog, id); }
    // Writes both fields directly without parsing them, so every check of the text happens only
    // when OK is clicked.
    static void Enter(HWND dialog, const char *start, const char *count)
    {
        WinSetWindowText(Item(dialog, kIdSectorStart), start);
        WinSetWindowText(Item(dialog, kIdSectorCount), count);
    }
};

TEST_F(SectorDialogTest, OpensWithTheSessionsRunAndMethod)
{
    RunDialog(kCmdSelectSectors, [](HWND dialog) {
        EXPECT_EQ(pmtest::WindowText(Item(dialog, kIdSectorStart)), "0");
        EXPECT_EQ(pmtest::WindowText(Item(dialog, kIdSectorCount)), "1");
        EXPECT_TRUE(pmtest::IsChecked(Item(dialog, kIdSectorReadWrite)));
        EXPECT_FALSE(pmtest::IsChecked(Item(dialog, kIdSectorIoctl)));
        pmtest::Click(Item(dialog, kIdSectorCancel));
    });
}

TEST_F(SectorDialogTest, PhysicalMethodDisablesTheRadioButtonsAndIsKept)
{
    // Set before RunDialog because the dialog reads the method when it opens; with method 3,
    // neither radio button may be enabled or checked, and OK must leave the 3 untouched.
    sessionState.accessMethod = 3;
    sessionState.currentDrive = 1;
    RunDialog(kCmdSelectSectors, [](HWND dialog) {
        EXPECT_FALSE(pmtest::IsEnabled(Item(dialog, kIdSectorIoctl)));
        EXPECT_FALSE(pmtest::IsEnabled(Item(dialog, kIdSectorReadWrite)));
        EXPECT_FALSE(pmtest::IsChecked(Item(dialog, kIdSectorIoctl)));
        EXPECT_FALSE(pmtest::IsChecked(Item(dialog, kIdSectorReadWrite)));
        pmtest::Click(Item(dialog, kIdSectorOk));
    });
    EXPECT_EQ(sessionState.accessMethod, 3);
}

// Entries that OK refuses: the message, and the dialog stays open with nothing stored.
struct RefusedEntry {
    const char *start;
    const char *count;
    const char *message;
};

class SectorDialogRefusalTest : public SectorDialogTest,
                                public ::testing::WithParamInterface<RefusedEntry> {};

TEST_P(SectorDialogRefusalTest, ShowsItsMessageAndStoresNothing)
{
    const RefusedEntry entry = GetParam();
    // Taken before the dialog opens so that an unchanged edit text afterwards shows that no read
    // ran.
    const std::string textBefore = EditText();
    RunDialog(kCmdSelectSectors, [&](HWND dialog) {
        Enter(dialog, entry.start, entry.count);
        pmtest::Click(Item(dialog, kIdSectorOk));
        const auto boxes = pmtest::ShownBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, entry.message);
        // Only the button and icon bits are masked, so the box must be the plain OK box with the
        // information icon and not a warning or query.
        EXPECT_EQ(boxes[0].style & (MB_OKCANCEL | MB_INFORMATION | MB_WARNING | MB_QUERY),
                  MB_OK | MB_INFORMATION);
        // A refusal keeps the dialog open; only Cancel closes it here.
        EXPECT_TRUE(pmtest::IsVisible(dialog));
        pmtest::Click(Item(dialog, kIdSectorCancel));
    });
    // Start 0 and count 1 are the session's values from before the dialog, so a refused entry
    // stores neither field, not even the valid one.
    EXPECT_EQ(sessionState.startSector, 0u);
    EXPECT_EQ(sessionState.sectorCount, 1u);
    EXPECT_EQ(EditText(), textBefore);
}

// The comparison is exact, including the German characters, so any change to the messages must be
// made here as well.
constexpr char kCountMessage[] = "Anzahl Sektoren muß zwischen 1 und 16 liegen!";
constexpr char kFormatMessage[] = "Format der Eingabefelder inkorrekt!";

// Counts 0 and 17 fall outside 1 to 16; the empty, blank and "abc" starts have no digits;
// 4294967296 is one past the largest 32-bit value; 9999999999 has ten characters and still
// overflows.
INSTANTIATE_TEST_SUITE_P(Entries, SectorDialogRefusalTest, ::testing::Values(
    RefusedEntry{"5", "0", kCountMessage},
    RefusedEntry{"5", "17", kCountMessage},
    RefusedEntry{"", "4", kFormatMessage},
    RefusedEntry{"5", "   ", kFormatMessage},
    RefusedEntry{"abc", "4", kFormatMessage},
    RefusedEntry{"4294967296", "1", kFormatMessage},
    RefusedEntry{"9999999999", "1", kFormatMessage}));

// Entries that OK accepts, and what reaches the session.
struct AcceptedEntry {
    const char *start;
    const char *count;
    uint32_t storedStart;
    uint32_t storedCount;
};

class SectorDialogAcceptanceTest : public SectorDialogTest,
                                   public ::testing::WithParamInterface<AcceptedEntry> {};

// The existing comment at the ShownBoxes check allows one box because a start far beyond the drive
// is still stored and then read.
TEST_P(SectorDialogAcceptanceTest, StoresBothNumbers)
{
    const AcceptedEntry entry = GetParam();
    RunDialog(kCmdSelectSectors, [&](HWND dialog) {
        Enter(dialog, entry.start, entry.count);
        pmtest::Click(Item(dialog, kIdSectorOk));
    });
    EXPECT_TRUE(pmtest::ShownBoxes().size() <= 1u);  // a start far beyond the drive fails to read
    EXPECT_EQ(sessionState.startSector, entry.storedStart);
    EXPECT_EQ(sessionState.sectorCount, entry.storedCount);
}

// Leading blanks and a plus sign are skipped, and parsing stops at the first non-digit ("12abc"
// gives 12). "123456789012" is cut to 1234567890, which fits, while "9999999999" does not fit.
// "-1" wraps to 4294967295.
INSTANTIATE_TEST_SUITE_P(Entries, SectorDialogAcceptanceTest, ::testing::Values(
    AcceptedEntry{"12abc", "16", 12, 16},
    AcceptedEntry{"  7", " 3", 7, 3},
    AcceptedEntry{"+8", "1", 8, 1},
    AcceptedEntry{"123456789012", "1", 1234567890, 1},  // only ten characters are read
    AcceptedEntry{"4294967295", "1", 4294967295u, 1},
    AcceptedEntry{"-1", "1", 4294967295u, 1}));

// The largest 32-bit start has ten digits, so the field must show all ten characters that the
// parser reads.
TEST_F(SectorDialogTest, LargestStartIsShownAgainInFull)
{
    sessionState.startSector = 4294967295u;
    RunDialog(kCmdSelectSectors, [](HWND dialog) {
        EXPECT_EQ(pmtest::WindowText(Item(dialog, kIdSectorStart)), "4294967295");
        pmtest::Click(Item(dialog, kIdSectorCancel));
    });
}

// A radio click writes accessMethod at once; Cancel undoes nothing, so the last click (ioctl)
// leaves method 1.
TEST_F(SectorDialogTest, RadioButtonChangesTheMethodAtOnceEvenOnCancel)
{
    RunDialog(kCmdSelectSectors, [](HWND dialog) {
        pmtest::Click(Item(dialog, kIdSectorIoctl));
        EXPECT_EQ(sessionState.accessMethod, 1);
        EXPECT_TRUE(pmtest::IsChecked(Item(dialog, kIdSectorIoctl)));
        EXPECT_FALSE(pmtest::IsChecked(Item(dialog, kIdSectorReadWrite)));
        pmtest::Click(Item(dialog, kIdSectorReadWrite));
        EXPECT_EQ(sessionState.accessMethod, 2);
        pmtest::Click(Item(dialog, kIdSectorIoctl));
        pmtest::Click(Item(dialog, kIdSectorCancel));
    });
    EXPECT_EQ(sessionState.accessMethod, 1);
}

TEST_F(SectorDialogTest, EscapeDoesNotCloseTheDialog)
{
    RunDialog(kCmdSelectSectors, [](HWND dialog) {
        // RunUntilIdle lets the key event be processed before the visibility check.
        pmtest::PressKey(dialog, Qt::Key_Escape, Qt::NoModifier);
        pmtest::RunUntilIdle();
        EXPECT_TRUE(pmtest::IsVisible(dialog));
        pmtest::Click(Item(dialog, kIdSectorCancel));
    });
}

}  // namespace
