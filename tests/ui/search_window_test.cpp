// SPDX-License-Identifier: Apache-2.0
// Searching from the program's windows: dialog 600, the progress window 700, the hit's
// run read and its bytes selected, Weitersuchen both ways, and what is said when
// nothing is found, the pattern is refused, the medium fails or the user cancels.
#include <Qt>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "machine.h"
#include "pm_testing.h"
#include "resources.h"
#include "tarvin_fixture.h"

namespace {

using Bytes = std::vector<unsigned char>;

constexpr uint32_t kDriveCSectors = 64197;
constexpr uint32_t kCount = 4;

// Copies the characters as bytes, with no terminator.
Bytes Ascii(const std::string &text)
{
    return Bytes(text.begin(), text.end());
}

// A zero byte after each ASCII character gives little-endian UTF-16 for ASCII only; "Wide!"
// becomes 10 bytes.
Bytes Utf16(const std::string &ascii)
{
    Bytes bytes;
    for (char c : ascii) {
        bytes.push_back(static_cast<unsigned char>(c));
        bytes.push_back(0);
    }
    return bytes;
}

// 0x10, 0x11, ...: a pattern too long for an entry field's default limit.
Bytes Counting(size_t length)
{
    // Counting(24) runs 0x10 to 0x27, and Counting(16) is its first 16 bytes.
    Bytes bytes(length);
    for (size_t i = 0; i < length; ++i)
        bytes[i] = static_cast<unsigned char>(0x10 + i);
    return bytes;
}

std::string HexTyped(const Bytes &bytes)
{
    std::string typed;
    for (unsigned char byte : bytes) {
        char pair[4];
        // "%02X " writes three characters plus NUL into pair[4]. Counting(24) types as 72
        // characters, ending in a space.
        std::snprintf(pair, sizeof pair, "%02X ", byte);
        typed += pair;
    }
    return typed;
}

// What the user sets in dialog 600 before OK.
struct Form {
    std::string typed;
    // The defaults give a forward, case-blind text search over the drive from its start.
    ULONG kind = kIdSearchKindText;
    bool matchCase = false;
    bool backward = false;
    bool wholeDisk = false;
    bool fromEdge = true;
};

void Fill(HWND dialog, const Form &form)
{
    WinSetWindowText(WinWindowFromID(dialog, kIdSearchText), form.typed.c_str());
    // The kind radio is clicked every time. Match case is clicked only on a mismatch, because
    // clicking toggles it.
    pmtest::Click(WinWindowFromID(dialog, form.kind));
    if (pmtest::IsChecked(WinWindowFromID(dialog, kIdSearchMatchCase)) != form.matchCase)
        pmtest::Click(WinWindowFromID(dialog, kIdSearchMatchCase));
    pmtest::Click(WinWindowFromID(dialog, form.backward ? kIdSearchBackward : kIdSearchForward));
    const HWND scope = WinWindowFromID(dialog, form.wholeDisk ? kIdSearchDisk : kIdSearchDrive);
    // A disabled scope is not clicked, leaving the dialog's own choice in place.
    if (pmtest::IsEnabled(scope))
        pmtest::Click(scope);
    pmtest::Click(WinWindowFromID(dialog, form.fromEdge ? kIdSearchFromEdge : kIdSearchFromCurrent));
}

// Inside the progress window: lets the work run until the window closes itself.
void AwaitEnd(HWND progress)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (pmtest::IsVisible(progress) && std::chrono::steady_clock::now() < deadline) {
        pmtest::RunUntilIdle();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_FALSE(pmtest::IsVisible(progress)) << "the progress window never closed";
}

class SearchWindowTest : public TarvinTest {
protected:
    void SetUp() override
    {
        Start();
        // The 12 bytes from offset 507 end at byte 6 of sector 101.
        Place(kDriveCStart + 100, 507, Ascii("TarvinNeedle"));  // across sectors 100 and 101
        Place(kDriveCStart + 300, 0, Ascii("TarvinNeedle"));
        Place(kDriveCStart + 400, 100, {0xC0, 0xFF, 0xEE, 0x42, 0xBA, 0xBE});
        Place(kDriveCStart + 500, 7, Utf16("Wide!"));
        // Only the first 16 bytes of the 24-byte pattern, so a long hex search must not stop here.
        Place(kDriveCStart + 550, 0, Counting(16));  // a long pattern's first half alone
        Place(kDriveCStart + 600, 3, Counting(24));
        // The last sector of C, so the hit's run has to be moved back.
        Place(kDriveCStart + kDriveCSectors - 1, 500, Ascii("LastOfC"));
        Place(10, 20, Ascii("OutsideC"));  // before drive C, on disk 1 alone
        // Every test starts from a 4-sector run at C sector 0.
        SelectSectors(0, kCount);
        pmtest::ClearShownBoxes();
    }

    void Place(uint64_t diskSector, uint32_t offset, const Bytes &bytes)
    {
        testimg::WriteFileBytes(disk_, diskSector * kSectorSize + offset, bytes);
    }

    void Find(const Form &form)
    {
        // The dialog hook goes first and the progress hook second, matching the order Ctrl+F opens
        // them.
        pmtest::OnNextDialog([form](HWND dialog) {
            Fill(dialog, form);
            pmtest::Click(WinWindowFromID(dialog, kIdSearchOk));
        });
        pmtest::OnNextDialog(AwaitEnd);
        pmtest::PressKey(hwndFrame, Qt::Key_F, Qt::ControlModifier);
        pmtest::RunUntilIdle();
    }

    void FindAgain(bool forward)
    {
        pmtest::OnNextDialog(AwaitEnd);
        // Weitersuchen opens no search dialog, only the progress window.
        pmtest::PressKey(hwndFrame, Qt::Key_G, forward ? Qt::ControlModifier : Qt::ControlModifier | Qt::ShiftModifier);
        pmtest::RunUntilIdle();
    }

    std::pair<long, long> Selection() const
    {
        const HWND edit = Child(kIdEditControl);
        // Returns the anchor and the cursor end of the edit control's selection.
        return {static_cast<long>(LONGFROMMR(WinSendMsg(edit, MLM_QUERYSEL, MPFROMSHORT(MLFQS_ANCHORSEL), MPVOID))),
                static_cast<long>(LONGFROMMR(WinSendMsg(edit, MLM_QUERYSEL, MPFROMSHORT(MLFQS_CURSORSEL), MPVOID)))};
    }

    // The hit's run on drive C from `start`, read as dialog 400 reads it, with bytes
    // [first, last] of the run selected.
    void ExpectHitOnC(uint32_t start, uint32_t first, uint32_t last)
    {
        // accessMethod 2 and drive 3 are the session values these tests expect for drive C.
        EXPECT_EQ(sessionState.accessMethod, 2);
        EXPECT_EQ(sessionState.currentDrive, 3u);
        EXPECT_EQ(sessionState.startSector, start);
        EXPECT_EQ(sessionState.sectorCount, kCount);
        EXPECT_EQ(sessionState.viewMode, kCmdViewHex);
        EXPECT_EQ(EditText(), ImageText(kDriveCStart + start, kCount));
        EXPECT_EQ(Selection(), std::make_pair(PairPosition(first / 512, first % 512 / 16, first % 16),
                                              PairPosition(last / 512, last % 512 / 16, last % 16) + 2));
        EXPECT_TRUE(pmtest::ShownBoxes().empty());
    }
};

TEST_F(SearchWindowTest, DialogShowsItsControlsAndRemembersWhatItTook)
{
    const std::vector<std::pair<ULONG, std::string>> texts = {
        {kIdSearchTextLabel, "~Suchbegriff"},
        {kIdSearchKindLabel, "Art"},
        {kIdSearchKindText, "~Text"},
        {kIdSearchKindUtf16, "Text (~UTF-16)"},
        {kIdSearchKindHex, "~Hex (z. B. EB ?? 90)"},
        {kIdSearchMatchCase, "~Gro\xE1-/Kleinschreibung beachten"},
        {kIdSearchDirectionLabel, "Richtung"},
        {kIdSearchForward, "~Vorw\x84rts"},
        {kIdSearchBackward, "~R\x81" "ckw\x84rts"},
        {kIdSearchScopeLabel, "Bereich"},
        {kIdSearchDrive, "~Laufwerk"},
        {kIdSearchDisk, "ganzer ~Datentr\x84ger"},
        {kIdSearchOriginLabel, "Beginn"},
        {kIdSearchFromCurrent, "ab aktuellem Se~ktor"},
        {kIdSearchFromEdge, "vom A~nfang/Ende"},
        {kIdSearchOk, "~OK"},
        {kIdSearchCancel, "~Abbruch"},
    };
    RunDialog(kCmdFind, [&](HWND dialog) {
        EXPECT_EQ(pmtest::WindowText(dialog), "Suchen");
        for (const auto &[id, text] : texts)
            EXPECT_EQ(pmtest::WindowText(WinWindowFromID(dialog, id)), text) << id;
        // On a first open, Text, Vorwärts, Laufwerk and the current-sector origin are checked.
        for (ULONG id : {kIdSearchKindText, kIdSearchForward, kIdSearchDrive, kIdSearchFromCurrent})
            EXPECT_TRUE(pmtest::IsChecked(WinWindowFromID(dialog, id))) << id;
        EXPECT_FALSE(pmtest::IsChecked(WinWindowFromID(dialog, kIdSearchMatchCase)));
        pmtest::Click(WinWindowFromID(dialog, kIdSearchKindHex));
        // Match case is disabled for hex and enabled again for UTF-16.
        EXPECT_FALSE(pmtest::IsEnabled(WinWindowFromID(dialog, kIdSearchMatchCase)));
        pmtest::Click(WinWindowFromID(dialog, kIdSearchKindUtf16));
        EXPECT_TRUE(pmtest::IsEnabled(WinWindowFromID(dialog, kIdSearchMatchCase)));
        pmtest::Click(WinWindowFromID(dialog, kIdSearchCancel));
    });
    EXPECT_FALSE(pmtest::LastDialogLeftOpen());

    // A UTF-16 search, case-sensitive and forward, over the whole disk from the edge.
    Find({"Wide!", kIdSearchKindUtf16, true, false, true, true});
    // Reopening must show every setting the last accepted search took.
    RunDialog(kCmdFind, [](HWND dialog) {
        EXPECT_EQ(pmtest::WindowText(WinWindowFromID(dialog, kIdSearchText)), "Wide!");
        for (ULONG id : {kIdSearchKindUtf16, kIdSearchMatchCase, kIdSearchForward, kIdSearchDisk, kIdSearchFromEdge})
            EXPECT_TRUE(pmtest::IsChecked(WinWindowFromID(dialog, id))) << id;
        pmtest::Click(WinWindowFromID(dialog, kIdSearchCancel));
    });
}

TEST_F(SearchWindowTest, HitAcrossASectorBoundaryIsReadAndExactlyItsBytesSelected)
{
    Find({"TarvinNeedle"});
    ExpectHitOnC(100, 507, 518);
    // Run 100 to 103 on C is 163 to 166 on disk 1.
    EXPECT_EQ(pmtest::WindowText(Child(kIdPositionLine)), "C:  100-103   Datentr\x84ger 1: 163-166");
}

TEST_F(SearchWindowTest, WeitersuchenGoesOnAfterTheHitAndBackBeforeIt)
{
    // Forward from the hit at 100 finds 300. Backward from 300 finds 100, and backward again finds
    // nothing, leaving the run at 100.
    Find({"TarvinNeedle"});
    FindAgain(true);
    ExpectHitOnC(300, 0, 11);
    FindAgain(false);
    ExpectHitOnC(100, 507, 518);
    FindAgain(false);
    ASSERT_EQ(pmtest::ShownBoxes().size(), 1u);
    EXPECT_EQ(pmtest::ShownBoxes()[0].text, "Suchbegriff nicht gefunden.");
    EXPECT_EQ(sessionState.startSector, 100u);

    // From the current sector, backward takes a hit that begins in it.
    SelectSectors(300, kCount);
    pmtest::ClearShownBoxes();
    // Backward over the drive, starting at the current sector.
    Find({"TarvinNeedle", kIdSearchKindText, false, true, false, false});
    ExpectHitOnC(300, 0, 11);
}

TEST_F(SearchWindowTest, EachKindFindsItsBytes)
{
    const struct {
        Form form;
        uint32_t start, first, last;
    } cases[] = {
        {{"C0 ?? EE 42", kIdSearchKindHex}, 400, 100, 103},
        {{"Wide!", kIdSearchKindUtf16}, 500, 7, 16},
        {{"tarvinNEEDLE", kIdSearchKindText, false}, 100, 507, 518},
        {{HexTyped(Counting(24)), kIdSearchKindHex}, 600, 3, 26},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.form.typed);
        Find(c.form);
        ExpectHitOnC(c.start, c.first, c.last);
    }
}

TEST_F(SearchWindowTest, NothingFoundSaysSoAndLeavesTheRun)
{
    Overtype(PairPosition(0, 0, 0), "A5");
    const std::string edited = EditText();
    // With match case on, "tarvinNEEDLE" no longer matches "TarvinNeedle".
    for (const Form &form : {Form{"Nirgendwo"}, Form{"tarvinNEEDLE", kIdSearchKindText, true}}) {
        pmtest::ClearShownBoxes();
        Find(form);
        const auto boxes = pmtest::ShownBoxes();
        ASSERT_EQ(boxes.size(), 1u) << form.typed;
        EXPECT_EQ(boxes[0].text, "Suchbegriff nicht gefunden.");
        EXPECT_EQ(boxes[0].style & (MB_OKCANCEL | MB_INFORMATION | MB_WARNING | MB_QUERY), MB_OK | MB_INFORMATION);
        // The run stays at 0 and the unsaved edit survives, so nothing was re-read.
        EXPECT_EQ(sessionState.startSector, 0u);
        EXPECT_EQ(EditText(), edited);
    }
}

TEST_F(SearchWindowTest, WholeDiskHitOutsideTheDriveSwitchesToTheDiskInsideStaysOnTheDrive)
{
    // The whole disk is searched from its start. The hit at absolute sector 10, outside C,
    // switches the session to disk 1.
    Find({"OutsideC", kIdSearchKindText, false, false, true});
    EXPECT_EQ(sessionState.accessMethod, 3);
    EXPECT_EQ(sessionState.currentDrive, 1u);
    EXPECT_EQ(sessionState.startSector, 10u);
    EXPECT_EQ(EditText(), ImageText(10, kCount));
    EXPECT_EQ(Selection(), std::make_pair(PairPosition(0, 1, 4), PairPosition(0, 1, 11) + 2));
    EXPECT_EQ(pmtest::WindowText(Child(kIdPositionLine)), "Datentr\x84ger 1: 10-13");

    // Back on C, the same whole-disk search of a needle inside C keeps the drive.
    RunDialog(kCmdSelectPartition, [](HWND dialog) {
        pmtest::Click(WinWindowFromID(dialog, kIdPartitionLogical));
        pmtest::Click(WinWindowFromID(dialog, kIdPartitionOk));
    });
    // The needle lies inside C, so the whole-disk search stays on the drive.
    Find({"TarvinNeedle", kIdSearchKindText, false, false, true});
    ExpectHitOnC(100, 507, 518);
}

TEST_F(SearchWindowTest, HitNearTheEndReadsTheLastRunLikeNextSectors)
{
    Find({"LastOfC"});
    // The run is moved back to 64193 to 64196, so the hit lies in its fourth sector at offsets 500
    // to 506.
    ExpectHitOnC(kDriveCSectors - kCount, 3 * 512 + 500, 3 * 512 + 506);
}

TEST_F(SearchWindowTest, RefusedPatternIsNamedAndTheDialogStaysOpen)
{
    const struct {
        Form form;
        std::string message;
    } cases[] = {
        {{"", kIdSearchKindText}, "Bitte einen Suchbegriff eingeben!"},
        {{"ABC", kIdSearchKindHex}, "Hex-Suchbegriff: jedes Byte braucht zwei Ziffern!"},
        {{"5?", kIdSearchKindHex}, "Hex-Suchbegriff: nur Hex-Ziffern, Leerzeichen und ?? erlaubt!"},
        {{"?? ??", kIdSearchKindHex}, "Hex-Suchbegriff: mindestens ein Byte mu\xE1 feststehen!"},
    };
    // Each refusal is a single box, the dialog stays up, and the run is not moved. The cases are:
    // empty text, an odd digit count, a lone ?, and only wildcards.
    for (const auto &c : cases) {
        pmtest::ClearShownBoxes();
        RunDialog(kCmdFind, [&](HWND dialog) {
            Fill(dialog, c.form);
            pmtest::Click(WinWindowFromID(dialog, kIdSearchOk));
            EXPECT_TRUE(pmtest::IsVisible(dialog)) << c.form.typed;
            pmtest::Click(WinWindowFromID(dialog, kIdSearchCancel));
        });
        const auto boxes = pmtest::ShownBoxes();
        ASSERT_EQ(boxes.size(), 1u) << c.form.typed;
        EXPECT_EQ(boxes[0].text, c.message);
        EXPECT_EQ(sessionState.startSector, 0u);
    }
}

TEST_F(SearchWindowTest, WeitersuchenWithoutAHitOpensTheDialog)
{
    // Without an earlier search, both Ctrl+G and Ctrl+Shift+G open the dialog instead of
    // searching.
    for (bool forward : {true, false}) {
        pmtest::OnNextDialog([](HWND dialog) {
            EXPECT_EQ(pmtest::WindowText(dialog), "Suchen");
            pmtest::Click(WinWindowFromID(dialog, kIdSearchCancel));
        });
        pmtest::PressKey(hwndFrame, Qt::Key_G, forward ? Qt::ControlModifier : Qt::ControlModifier | Qt::ShiftModifier);
        pmtest::RunUntilIdle();
        EXPECT_FALSE(pmtest::LastDialogLeftOpen());
    }
}

TEST_F(SearchWindowTest, MediumCutShortEndsTheSearchWithItsError)
{
    // Cuts the image to 10000 sectors, so the search of drive C fails partway through.
    ASSERT_EQ(::truncate(disk_.c_str(), 10000 * 512), 0);
    Find({"Nirgendwo"});
    const auto boxes = pmtest::ShownBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "DOS-Fehler 27 beim Durchsuchen; die Suche ist abgebrochen.");
    // The error is shown with the warning icon, not the information icon.
    EXPECT_EQ(boxes[0].style & (MB_INFORMATION | MB_WARNING), MB_WARNING);
    EXPECT_EQ(sessionState.startSector, 0u);
}

// A large sparse disk keeps the search busy long enough to be cancelled from its window.
TEST_F(SearchWindowTest, CancelInTheProgressWindowStopsTheSearchAndClosesIt)
{
    const std::string large = dir_.file("large.img");
    {
        const int fd = ::open(large.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        // A 64 GiB sparse file, which is 134217728 sectors of 512 bytes.
        ASSERT_EQ(::ftruncate(fd, off_t{64} << 30), 0);
        ::close(fd);
    }
    ASSERT_EQ(MachineAttachDisk(large.c_str(), 0), 0u);
    ASSERT_EQ(QueryDrives(), 1);  // the program counts its disks at start; this one came later
    RunDialog(kCmdSelectPartition, [](HWND dialog) {
        pmtest::Click(WinWindowFromID(dialog, kIdPartitionPhysical));
        // List item 1 is the second disk, the one just attached.
        pmtest::SelectListItem(WinWindowFromID(dialog, kIdPartitionList), 1);
        pmtest::Click(WinWindowFromID(dialog, kIdPartitionOk));
    });
    ASSERT_EQ(sessionState.currentDrive, 2u);
    pmtest::ClearShownBoxes();

    pmtest::OnNextDialog([](HWND dialog) {
        Fill(dialog, {"Nirgendwo"});
        pmtest::Click(WinWindowFromID(dialog, kIdSearchOk));
    });
    bool sawProgress = false;
    pmtest::OnNextDialog([&](HWND progress) {
        EXPECT_EQ(pmtest::WindowText(progress), "Suche l\x84uft");
        EXPECT_EQ(pmtest::WindowText(WinWindowFromID(progress, kIdProgressCancel)), "~Abbruch");
        const HWND sector = WinWindowFromID(progress, kIdProgressSector);
        const std::string first = pmtest::WindowText(sector);
        EXPECT_EQ(first, "Sektor 0 von 134217728");
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        // Waits until the sector counter moves off its first text, which shows the search is
        // running, bounded at one minute.
        while (pmtest::WindowText(sector) == first && std::chrono::steady_clock::now() < deadline) {
            pmtest::RunUntilIdle();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        sawProgress = pmtest::WindowText(sector) != first;
        EXPECT_NE(pmtest::WindowText(WinWindowFromID(progress, kIdProgressSpeed)), "");
        pmtest::Click(WinWindowFromID(progress, kIdProgressCancel));
        // After Cancel, the progress window must close by itself.
        AwaitEnd(progress);
    });
    pmtest::ClickMenuItem(hwndFrame, kCmdFind);
    pmtest::RunUntilIdle();
    EXPECT_TRUE(sawProgress);
    EXPECT_FALSE(pmtest::LastDialogLeftOpen());
    // A cancelled search shows no box and leaves the run at 0.
    EXPECT_TRUE(pmtest::ShownBoxes().empty()) << "a cancelled search says nothing";
    EXPECT_EQ(sessionState.startSector, 0u);
}

}  // namespace
