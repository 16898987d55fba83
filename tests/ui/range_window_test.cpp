// SPDX-License-Identifier: Apache-2.0
// The menu "~Bereich" in the real main window on a real image: a saved range equals dd
// of it, a load asks first and lands as one journal entry with the dump read anew, a
// compare lists exactly the runs changed and "Nächster Unterschied" steps through them,
// and wrong input is refused in a box with the dialog left open.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "disk_images.h"
#include "machine.h"
#include "machine_journal.h"
#include "pm_testing.h"
#include "resources.h"
#include "tarvin_fixture.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Sector size in bytes; drive C sector n starts at byte (kDriveCStart + n) * kSector in the image
// file.
constexpr uint64_t kSector = 512;
// Length of drive C in sectors, so its last sector is 64196; for example, a save from 64000 to the
// end covers 197 sectors.
constexpr uint64_t kDriveCSectors = 64197;

// Every sector says its number and a salt, so a range from the wrong place never passes.
Bytes Stamped(uint64_t first, uint64_t count, unsigned char salt)
{
    // Holds count sectors of 512 bytes, filled one sector at a time.
    Bytes bytes(count * kSector);
    for (uint64_t s = 0; s < count; ++s)
        for (uint64_t i = 0; i < kSector; ++i)
            bytes[s * kSector + i] = static_cast<unsigned char>(i < 8 ? (first + s) >> (8 * i) : i * 7 + s + salt);
    return bytes;
}

void AwaitEnd(HWND progress)
{
    // The two-minute bound turns a run that never ends into a failed expectation rather than a
    // hung test.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (pmtest::IsVisible(progress) && std::chrono::steady_clock::now() < deadline) {
        // Messages are pumped every 2 ms so the work behind the progress window can advance and
        // close it.
        pmtest::RunUntilIdle();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // The loop ends either because the window hid or because the deadline passed, and only the
    // second case fails here.
    EXPECT_FALSE(pmtest::IsVisible(progress)) << "the progress window never closed";
}

// What the user types into dialogs 900, 910 and 920.
struct Form {
    std::string first;
    std::string count;  // ignored by the load
    std::string file;
    // Wanted state of the to-end check box. Fill clicks the box only when its current state
    // differs.
    bool toEnd = false;
};

void Fill(HWND dialog, const Form &form)
{
    // The first and file fields are set in every dialog. Count and to-end are touched only when
    // the dialog has them, so one Form serves all three.
    WinSetWindowText(WinWindowFromID(dialog, kIdRangeFirst), form.first.c_str());
    if (const HWND count = WinWindowFromID(dialog, kIdRangeCount))
        WinSetWindowText(count, form.count.c_str());
    WinSetWindowText(WinWindowFromID(dialog, kIdRangeFile), form.file.c_str());
    // A click toggles the box, so it is clicked only on a mismatch. Clicking every time would
    // uncheck a box that is already checked.
    if (const HWND toEnd = WinWindowFromID(dialog, kIdRangeToEnd); toEnd && pmtest::IsChecked(toEnd) != form.toEnd)
        pmtest::Click(toEnd);
}

int CountEntry(const MachineJournalEntry *, void *context)
{
    // context points at the caller's int counter, which is bumped once per visited entry.
    ++*static_cast<int *>(context);
    return 0;
}

class RangeWindowTest : public TarvinTest {
protected:
    void SetUp() override
    {
        // The journal goes to a file in the test directory so each test can count its entries from
        // zero.
        Start();
        ASSERT_EQ(MachineJournalConfigure(dir_.file("journal").c_str(), 0), 0u);
        // Drive C sectors 900 to 1199 get stamps with salt 3, giving the compare and load tests
        // known content to check against.
        testimg::WriteFileBytes(disk_, (kDriveCStart + 900) * kSector, Stamped(900, 300, 3));
        // Clears boxes from startup so each test sees only the boxes it caused.
        pmtest::ClearShownBoxes();
    }
    void TearDown() override
    {
        // Hands the journal an empty path before the fixture's own teardown runs.
        MachineJournalConfigure("", 0);
        TarvinTest::TearDown();
    }

    // Fills the dialog of `command`, presses OK and lets the run end.
    void Run(ULONG command, const Form &form)
    {
        // Hooks are queued in order: first the range dialog, then the progress window opened after
        // OK. Both must be registered before the menu click. The form is captured by copy so the
        // hook does not depend on the caller's object.
        pmtest::OnNextDialog([form](HWND dialog) {
            Fill(dialog, form);
            pmtest::Click(WinWindowFromID(dialog, kIdRangeOk));
        });
        pmtest::OnNextDialog(AwaitEnd);
        pmtest::ClickMenuItem(hwndFrame, command);
        pmtest::RunUntilIdle();
    }

    Bytes DriveC(uint64_t first, uint64_t count) const
    {
        // Reads straight from the image file, bypassing the program, to give reference bytes for
        // drive C sectors.
        return testimg::ReadFileBytes(disk_, (kDriveCStart + first) * kSector, count * kSector);
    }

    int JournalEntries() const
    {
        int count = 0;
        // The count rises by one for each entry handed to CountEntry.
        MachineJournalVisit(nullptr, 0, CountEntry, &count);
        return count;
    }

    std::string LastBox() const
    {
        const auto boxes = pmtest::ShownBoxes();
        // Returns an empty string when no box was shown, so it can be streamed into failure
        // messages and compared with "".
        return boxes.empty() ? std::string() : boxes.back().text;
    }
};

TEST_F(RangeWindowTest, SavedRangeEqualsItsSectorsAndSoDoesOneToTheEnd)
{
    const std::string file = dir_.file("saved.bin");
    Run(kCmdSaveRange, {"950", "123", file});
    // 123 sectors from 950 make a file of 62976 bytes.
    EXPECT_EQ(std::filesystem::file_size(file), 123 * kSector);
    EXPECT_EQ(testimg::ReadFileBytes(file, 0, 123 * kSector), DriveC(950, 123));
    // A successful save shows no box; if one appears, its text is printed.
    EXPECT_TRUE(pmtest::ShownBoxes().empty()) << LastBox();

    const std::string tail = dir_.file("tail.bin");
    // The count is left empty and to-end is checked, so the save runs from 64000 through 64196.
    Run(kCmdSaveRange, {"64000", "", tail, true});
    EXPECT_EQ(std::filesystem::file_size(tail), (kDriveCSectors - 64000) * kSector);
    EXPECT_EQ(testimg::ReadFileBytes(tail, 0, (kDriveCSectors - 64000) * kSector), DriveC(64000, kDriveCSectors - 64000));
}

TEST_F(RangeWindowTest, LoadAsksNamingTargetAndCountThenWritesOneJournalEntryAndRereadsTheDump)
{
    // The dump shows sectors 1000 to 1003, so a load at 1002 overlaps its last two sectors and the
    // re-read can be seen.
    SelectSectors(1000, 4);
    const std::string file = dir_.file("load.bin");
    // Six sectors stamped 7 to 12 with salt 0x5A differ from the image's own stamps at 1002 to
    // 1007, so a missed write shows up.
    const Bytes loaded = Stamped(7, 6, 0x5A);
    testimg::WriteFileBytes(file, 0, loaded);
    const Bytes before = DriveC(1002, 6);

    // Cancel answers the confirmation. RunDialog is enough here because no progress window follows
    // a cancelled load.
    pmtest::AnswerNextBoxes({MBID_CANCEL});
    RunDialog(kCmdLoadRange, [&](HWND dialog) {
        Fill(dialog, {"1002", "", file});
        pmtest::Click(WinWindowFromID(dialog, kIdRangeOk));
    });
    ASSERT_EQ(pmtest::ShownBoxes().size(), 1u);
    // The 6 comes from the file's 3072 bytes divided by 512, not from the form, whose count stays
    // empty.
    EXPECT_EQ(LastBox(), "6 Sektoren aus " + file + " auf C: ab Sektor 1002 schreiben?");
    EXPECT_EQ(DriveC(1002, 6), before) << "Cancel writes nothing";
    EXPECT_EQ(JournalEntries(), 0);

    pmtest::AnswerNextBoxes({MBID_OK});
    // Run also registers AwaitEnd for the progress window that the confirmed load opens.
    Run(kCmdLoadRange, {"1002", "", file});
    EXPECT_EQ(DriveC(1002, 6), loaded);
    EXPECT_EQ(JournalEntries(), 1);
    // ImageText of absolute sectors 1000 to 1003 now includes the two loaded sectors, so the dump
    // must have been read again.
    EXPECT_EQ(EditText(), ImageText(kDriveCStart + 1000, 4)) << "the dump shows what was loaded";
}

TEST_F(RangeWindowTest, CompareListsExactlyTheChangedRunsAndNextDifferenceStepsThroughThem)
{
    const std::string file = dir_.file("copy.bin");
    // The file keeps the stamped range 900 to 1199, which the disk is then changed against.
    Run(kCmdSaveRange, {"900", "300", file});
    // Overwrites sector 910 whole: a run of one sector.
    testimg::WriteFileBytes(disk_, (kDriveCStart + 910) * kSector, Bytes(kSector, 0xEE));
    // Three sectors of 0x11 starting 17 bytes into 1050 end 17 bytes into 1053. That touches four
    // sectors, 1050 to 1053.
    testimg::WriteFileBytes(disk_, (kDriveCStart + 1050) * kSector + 17, Bytes(3 * kSector, 0x11));
    // Only the last byte of 1199 changes, so the final sector of the range is a run of its own: 1
    // + 4 + 1 gives 6 sectors in 3 runs.
    testimg::WriteFileBytes(disk_, (kDriveCStart + 1199) * kSector + 511, Bytes{0x42});
    // The dump is set to 2-sector runs, which is the count a picked difference is read with.
    SelectSectors(900, 2);

    std::vector<std::string> listed;
    pmtest::OnNextDialog([&](HWND dialog) {
        Fill(dialog, {"900", "300", file});
        pmtest::Click(WinWindowFromID(dialog, kIdRangeOtherFile));
        pmtest::Click(WinWindowFromID(dialog, kIdRangeOk));
    });
    pmtest::OnNextDialog(AwaitEnd);
    // The third hook gets the differences dialog. List item 1 is the second run, 1050, and Show
    // reads it.
    pmtest::OnNextDialog([&](HWND dialog) {
        EXPECT_EQ(pmtest::WindowText(WinWindowFromID(dialog, kIdDifferencesSummary)),
                  "3 unterschiedliche Bereiche, 6 Sektoren");
        listed = pmtest::ListItems(WinWindowFromID(dialog, kIdDifferencesList));
        pmtest::SelectListItem(WinWindowFromID(dialog, kIdDifferencesList), 1);
        pmtest::Click(WinWindowFromID(dialog, kIdDifferencesShow));
    });
    pmtest::ClickMenuItem(hwndFrame, kCmdCompareRange);
    pmtest::RunUntilIdle();
    EXPECT_EQ(listed, (std::vector<std::string>{"Sektor 910: 1 Sektoren", "Sektor 1050: 4 Sektoren",
                                                "Sektor 1199: 1 Sektoren"}));
    EXPECT_EQ(sessionState.startSector, 1050u) << "the picked run is read";
    EXPECT_EQ(sessionState.sectorCount, 2u);
    EXPECT_EQ(EditText(), ImageText(kDriveCStart + 1050, 2));

    // From the run at 1050, the next difference is 1199.
    pmtest::ClickMenuItem(hwndFrame, kCmdNextDifference);
    pmtest::RunUntilIdle();
    EXPECT_EQ(sessionState.startSector, 1199u);
    // Moving back to sector 0 makes the steps begin again from the first run, 910, then 1050.
    SelectSectors(0, 2);
    for (uint32_t expected : {910u, 1050u}) {
        pmtest::ClickMenuItem(hwndFrame, kCmdNextDifference);
        pmtest::RunUntilIdle();
        EXPECT_EQ(sessionState.startSector, expected);
    }
    // At 1199, the last run, one more step finds nothing and says so in a box.
    SelectSectors(1199, 1);
    pmtest::ClearShownBoxes();
    pmtest::ClickMenuItem(hwndFrame, kCmdNextDifference);
    pmtest::RunUntilIdle();
    EXPECT_EQ(LastBox(), "Kein weiterer Unterschied.");
}

// Both differences lie in the last run of drive C: each is read with the run moved back
// to end on the last sector, and the step after the second one finds no further one.
TEST_F(RangeWindowTest, NextDifferenceNearTheEndStepsPastTheRunMovedBack)
{
    const std::string file = dir_.file("tail.bin");
    // The saved range 64180 to 64196 is the last 17 sectors of C.
    Run(kCmdSaveRange, {"64180", "17", file});
    // Each changed sector is a separate one-sector run inside the saved range.
    for (uint64_t sector : {64190u, 64195u})
        testimg::WriteFileBytes(disk_, (kDriveCStart + sector) * kSector, Bytes(kSector, 0xEE));
    // Eight-sector runs: one starting at 64190 would pass 64196, so it is read from 64189, which
    // is kDriveCSectors - 8.
    SelectSectors(0, 8);
    pmtest::OnNextDialog([&](HWND dialog) {
        Fill(dialog, {"64180", "17", file});
        pmtest::Click(WinWindowFromID(dialog, kIdRangeOtherFile));
        pmtest::Click(WinWindowFromID(dialog, kIdRangeOk));
    });
    pmtest::OnNextDialog(AwaitEnd);
    // Show is clicked with the list left as it opened, which reads the first run, 64190.
    pmtest::OnNextDialog([](HWND dialog) { pmtest::Click(WinWindowFromID(dialog, kIdDifferencesShow)); });
    pmtest::ClickMenuItem(hwndFrame, kCmdCompareRange);
    pmtest::RunUntilIdle();
    EXPECT_EQ(sessionState.startSector, kDriveCSectors - 8);
    pmtest::ClearShownBoxes();
    pmtest::ClickMenuItem(hwndFrame, kCmdNextDifference);
    pmtest::RunUntilIdle();
    // The second difference, 64195, already lies in 64189 to 64196, so the step lands on the same
    // moved-back run.
    EXPECT_EQ(sessionState.startSector, kDriveCSectors - 8);
    // An empty LastBox means no box was shown for that step.
    EXPECT_EQ(LastBox(), "");
    pmtest::ClickMenuItem(hwndFrame, kCmdNextDifference);
    pmtest::RunUntilIdle();
    EXPECT_EQ(LastBox(), "Kein weiterer Unterschied.");
}

TEST_F(RangeWindowTest, WrongInputIsRefusedInABoxAndTheDialogStaysOpen)
{
    const std::string ten = dir_.file("ten.bin"), odd = dir_.file("odd.bin"), empty = dir_.file("empty.bin");
    testimg::WriteFileBytes(ten, 0, Stamped(0, 10, 1));
    testimg::WriteFileBytes(odd, 0, Bytes(1000, 0xAB));
    testimg::WriteFileBytes(empty, 0, {});
    // Expected refusals. 64190 + 8 passes 64196. A start of 64197 is past the last sector. "12x"
    // is not a number, and the file name is empty. Ten sectors at 64188 need 64197. 1000 bytes is
    // not a multiple of 512. An empty file has no sectors. Eleven sectors against a ten-sector
    // file run short.
    const struct {
        ULONG command;
        Form form;
        std::string box;
    } cases[] = {
        {kCmdSaveRange, {"64190", "8", dir_.file("out.bin")}, "Der Bereich reicht \x81" "ber das Ende des Laufwerks/Datentr\x84gers hinaus!"},
        {kCmdSaveRange, {"64197", "", dir_.file("out.bin"), true}, "Der Bereich reicht \x81" "ber das Ende des Laufwerks/Datentr\x84gers hinaus!"},
        {kCmdSaveRange, {"12x", "8", dir_.file("out.bin")}, "Format der Eingabefelder inkorrekt!"},
        {kCmdSaveRange, {"0", "8", ""}, "Bitte einen Dateinamen eingeben!"},
        {kCmdLoadRange, {"64188", "", ten}, "Die Datei " + ten + " ist gr\x94\xE1" "er als der Platz ab dem ersten Sektor!"},
        {kCmdLoadRange, {"0", "", odd}, "Die Datei " + odd + " besteht nicht aus ganzen Sektoren!"},
        {kCmdLoadRange, {"0", "", empty}, "Die Datei " + empty + " ist leer!"},
        {kCmdCompareRange, {"0", "11", ten}, "Die Gegenseite ist k\x81rzer als der Bereich!"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.box);
        pmtest::ClearShownBoxes();
        // Each refusal must leave the dialog up right after OK. Cancel then closes it so RunDialog
        // can return.
        RunDialog(c.command, [&](HWND dialog) {
            Fill(dialog, c.form);
            pmtest::Click(WinWindowFromID(dialog, kIdRangeOk));
            EXPECT_TRUE(pmtest::IsVisible(dialog));
            pmtest::Click(WinWindowFromID(dialog, kIdRangeCancel));
        });
        // Exactly one box: the refusal, with no confirmation before it.
        ASSERT_EQ(pmtest::ShownBoxes().size(), 1u);
        EXPECT_EQ(LastBox(), c.box);
    }
    // access returns non-zero when the path does not exist.
    EXPECT_NE(access(dir_.file("out.bin").c_str(), F_OK), 0) << "a refused save creates nothing";
    EXPECT_EQ(JournalEntries(), 0);
}

TEST_F(RangeWindowTest, LoadOntoAReadOnlyDiskIsRefusedByTheWriteRulesAndWritesNothing)
{
    // Restarts the machine with the standard disk attached read-only.
    TarvinTest::TearDown();
    Start(Images::StandardDisk, MACHINE_READ_ONLY);
    // The journal is set again after the restart, as in SetUp.
    ASSERT_EQ(MachineJournalConfigure(dir_.file("journal").c_str(), 0), 0u);
    const std::string file = dir_.file("load.bin");
    testimg::WriteFileBytes(file, 0, Stamped(7, 2, 0x5A));
    const Bytes before = DriveC(500, 2);
    pmtest::ClearShownBoxes();
    // OK answers the confirmation, so the load reaches the write and its refusal.
    pmtest::AnswerNextBoxes({MBID_OK});
    Run(kCmdLoadRange, {"500", "", file});
    const auto boxes = pmtest::ShownBoxes();
    ASSERT_EQ(boxes.size(), 2u) << "the question, then the refusal";
    // rfind at position 0 checks the prefix only; the error number after it is not pinned.
    EXPECT_EQ(boxes[1].text.rfind("Schreiben abgelehnt: DOS-Fehler ", 0), 0u) << boxes[1].text;
    EXPECT_EQ(DriveC(500, 2), before);
    EXPECT_EQ(JournalEntries(), 0);
}

}  // namespace
