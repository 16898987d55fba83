// SPDX-License-Identifier: Apache-2.0
// Stepping to the next and previous run (Ctrl+PgDn, Ctrl+PgUp, menu "~Suchen"), the
// messages at a drive's or disk's edges, and the position line beside the buttons.
#include <Qt>

#include <cstring>
#include <string>
#include <vector>

#include "machine.h"
#include "pm_testing.h"
#include "resources.h"
#include "tarvin_fixture.h"

namespace {

// Drive C of the standard disk: 64,197 sectors from absolute sector 63.
constexpr uint32_t kDriveCSectors = 64197;

// Each test starts on drive C with the 16-sector run 63 to 78 shown.
class RunSteppingTest : public TarvinTest {
protected:
    void SetUp() override
    {
        Start();
        SelectSectors(63, 16);
        pmtest::ClearShownBoxes();
    }

    // The two routes to the same commands; each stepping test goes through both.
    enum class Via { Keys, Menu };

    void Step(bool forward, Via via)
    {
        if (via == Via::Keys)
            pmtest::PressKey(hwndFrame, forward ? Qt::Key_PageDown : Qt::Key_PageUp, Qt::ControlModifier);
        else
            pmtest::ClickMenuItem(hwndFrame, forward ? kCmdNextRun : kCmdPreviousRun);
        pmtest::RunUntilIdle();
    }

    std::string PositionLine() const { return pmtest::WindowText(Child(kIdPositionLine)); }

    // Steps once at an edge: exactly `message` is shown, and nothing is read (an edit
    // in the hex dump survives) nor the start moved.
    void ExpectStopAtEdge(bool forward, const std::string &message)
    {
        const uint32_t start = sessionState.startSector;
        // The edit comes before the steps, so a re-read would undo it and be detected.
        Overtype(PairPosition(0, 0, 0), "A5");
        const std::string edited = EditText();
        // ShownBoxes is cleared before each route, so each must show exactly one box.
        for (Via via : {Via::Keys, Via::Menu}) {
            pmtest::ClearShownBoxes();
            Step(forward, via);
            const auto boxes = pmtest::ShownBoxes();
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, message);
            // Masks the button and icon bits, so only OK with the information icon passes, not a
            // warning, a query or OK/Cancel.
            EXPECT_EQ(boxes[0].style & (MB_OKCANCEL | MB_INFORMATION | MB_WARNING | MB_QUERY),
                      MB_OK | MB_INFORMATION);
            EXPECT_EQ(sessionState.startSector, start);
            EXPECT_EQ(EditText(), edited);
        }
    }

    void ChoosePhysicalDisk()
    {
        RunDialog(kCmdSelectPartition, [](HWND dialog) {
            pmtest::Click(WinWindowFromID(dialog, kIdPartitionPhysical));
            pmtest::Click(WinWindowFromID(dialog, kIdPartitionOk));
        });
        // accessMethod 3 is what the session must hold after choosing the physical disk.
        ASSERT_EQ(sessionState.accessMethod, 3);
    }

    static uint64_t DiskOneSectors()
    {
        // Walks the attached devices and returns the sector count of the one named '1'. A device
        // whose query fails is skipped.
        for (uint32_t i = 0; i < MachineDeviceCount(); ++i) {
            MachineDevice device = {};
            if (MachineQueryDevice(i, &device) == 0 && device.name == '1')
                return device.sectorCount;
        }
        // Returns 0 after the failure, so a caller's sectors - 16 wraps and the caller's checks
        // fail.
        ADD_FAILURE() << "disk 1 is not attached";
        return 0;
    }
};

TEST_F(RunSteppingTest, NextAndPreviousRunReadTheNeighboursByKeysAndMenu)
{
    // Absolute sectors are drive C sectors plus 63: 63 to 78 on C is 126 to 141 on disk 1.
    EXPECT_EQ(PositionLine(), "C:  63-78   Datentr\x84ger 1: 126-141");
    for (Via via : {Via::Keys, Via::Menu}) {
        Step(true, via);
        EXPECT_EQ(sessionState.startSector, 79u);
        EXPECT_EQ(sessionState.sectorCount, 16u);
        EXPECT_EQ(EditText(), ImageText(kDriveCStart + 79, 16));
        EXPECT_EQ(PositionLine(), "C:  79-94   Datentr\x84ger 1: 142-157");
        Step(false, via);
        EXPECT_EQ(sessionState.startSector, 63u);
        EXPECT_EQ(EditText(), ImageText(kDriveCStart + 63, 16));
        EXPECT_EQ(PositionLine(), "C:  63-78   Datentr\x84ger 1: 126-141");
    }
    EXPECT_TRUE(pmtest::ShownBoxes().empty());
}

TEST_F(RunSteppingTest, PreviousRunNearTheStartBeginsAtSectorZeroThenStops)
{
    // From 10, a full previous run would start at -6, so it is clamped to 0 to 15.
    SelectSectors(10, 16);
    Step(false, Via::Keys);
    EXPECT_EQ(sessionState.startSector, 0u);
    EXPECT_EQ(EditText(), ImageText(kDriveCStart, 16));
    EXPECT_EQ(PositionLine(), "C:  0-15   Datentr\x84ger 1: 63-78");
    ExpectStopAtEdge(false, "Anfang des Laufwerks erreicht.");
}

TEST_F(RunSteppingTest, LastRunOfTheDriveEndsOnItsLastSectorThenStops)
{
    // From 64177, the next run would end at 64208, past 64196, so it is moved back to 64181 to
    // 64196.
    SelectSectors(kDriveCSectors - 20, 16);
    Step(true, Via::Keys);
    EXPECT_EQ(sessionState.startSector, kDriveCSectors - 16);
    EXPECT_EQ(EditText(), ImageText(kDriveCStart + kDriveCSectors - 16, 16));
    ExpectStopAtEdge(true, "Ende des Laufwerks erreicht.");
}

TEST_F(RunSteppingTest, OnTheDiskTheLineNamesTheDiskAloneAndTheEdgesSayDisk)
{
    ChoosePhysicalDisk();
    // On the physical disk, sector numbers are absolute, so 126 to 141 here is C's 63 to 78.
    SelectSectors(126, 16);
    EXPECT_EQ(PositionLine(), "Datentr\x84ger 1: 126-141");
    Step(true, Via::Menu);
    EXPECT_EQ(EditText(), ImageText(142, 16));
    EXPECT_EQ(PositionLine(), "Datentr\x84ger 1: 142-157");

    SelectSectors(0, 1);
    // A one-sector run shows a single number instead of a range.
    EXPECT_EQ(PositionLine(), "Datentr\x84ger 1: 0");
    ExpectStopAtEdge(false, "Anfang des Datentr\x84gers erreicht.");

    const uint64_t sectors = DiskOneSectors();
    // The last 16 sectors of disk 1, so a step forward has nowhere to go.
    SelectSectors(static_cast<uint32_t>(sectors - 16), 16);
    ExpectStopAtEdge(true, "Ende des Datentr\x84gers erreicht.");
}

TEST_F(RunSteppingTest, PositionLineKeepsItsPlaceBesideTheButtonsOnResizing)
{
    // The line stays at x = 400 and 10 up, and takes the width beyond 410. At 700 that is 290; at
    // 300 it is 0.
    for (LONG cx : {700L, 420L, 300L}) {
        pmtest::ResizeClient(hwndFrame, cx, 300);
        pmtest::RunUntilIdle();
        const RECTL line = pmtest::WindowRect(Child(kIdPositionLine));
        EXPECT_EQ(line.xLeft, 400);
        EXPECT_EQ(line.yBottom, 10);
        EXPECT_EQ(line.xRight - line.xLeft, cx > 410 ? cx - 410 : 0);
    }
    EXPECT_TRUE(pmtest::IsVisible(Child(kIdPositionLine)));
    // F3, the MBR view, hides the position line.
    pmtest::PressKey(hwndFrame, Qt::Key_F3, Qt::NoModifier);
    pmtest::RunUntilIdle();
    EXPECT_FALSE(pmtest::IsVisible(Child(kIdPositionLine)));
}

TEST(MenuAndAccelerators, SearchAndGoToStandBeforeHelpAndTheOthersAreUnchanged)
{
    // Level 0 entries are submenus and level 1 their items, in resource order. The defaulted ==
    // compares all four fields.
    struct Item {
        USHORT level;
        ULONG style;
        ULONG id;
        std::string text;
        bool operator==(const Item &) const = default;
    };
    const std::vector<Item> expected = {
        {0, MIS_SUBMENU | MIS_TEXT, 100, "~Partition"},
        {1, MIS_TEXT, 101, "~Partition ausw\x84hlen\tCtrl+P"},
        {1, MIS_TEXT, 102, "~Sektor(en) ausw\x84hlen\tCtrl+S"},
        {1, MIS_TEXT, 103, "Sektorformat ~umrechnen\tCtrl+U"},
        {0, MIS_SUBMENU | MIS_TEXT, 110, "~Interpretation"},
        {1, MIS_TEXT, 111, "Darstellung in Hex\tF2"},
        {1, MIS_TEXT, 112, "Darstellung als MBR\tF3"},
        {1, MIS_TEXT, 113, "Darstellung als Boot Sektor\tF4"},
        {1, MIS_TEXT, 114, "Darstellung als GPT"},
        {1, MIS_TEXT, 115, "Darstellung als Boot Sektor (erweitert)"},
        {1, MIS_TEXT, 116, "~Dateninspektor\tCtrl+I"},
        {0, MIS_SUBMENU | MIS_TEXT, 130, "~Suchen"},
        {1, MIS_TEXT, 131, "~Suchen...\tCtrl+F"},
        {1, MIS_TEXT, 132, "~Weitersuchen\tCtrl+G"},
        {1, MIS_TEXT, 133, "~R\x81" "ckw\x84rts weitersuchen\tCtrl+Shift+G"},
        {1, MIS_TEXT, 134, "~N\x84" "chste Sektoren\tCtrl+Bild ab"},
        {1, MIS_TEXT, 135, "~Vorige Sektoren\tCtrl+Bild auf"},
        {0, MIS_SUBMENU | MIS_TEXT, 140, "~Gehe zu"},
        {1, MIS_TEXT, 141, "~Datei..."},
        {0, MIS_SUBMENU | MIS_TEXT, 150, "~Bereich"},
        {1, MIS_TEXT, 151, "Sektoren ~sichern..."},
        {1, MIS_TEXT, 152, "Sektoren ~laden..."},
        {1, MIS_TEXT, 153, "~Vergleichen..."},
        {1, MIS_TEXT, 154, "N\x84" "chster ~Unterschied"},
        {0, MIS_SUBMENU | MIS_TEXT, 120, "~Hilfe"},
        {1, MIS_TEXT, 121, "~\x9A" "ber..."},
    };
    ASSERT_EQ(tarvinResources.menuCount, 1u);
    const MenuTemplate &menu = tarvinResources.menus[0];
    std::vector<Item> items;
    for (ULONG i = 0; i < menu.count; ++i)
        items.push_back({menu.items[i].level, menu.items[i].style, menu.items[i].id, menu.items[i].text});
    EXPECT_EQ(items, expected);

    ASSERT_EQ(tarvinResources.accelTableCount, 1u);
    const AccelTable &table = tarvinResources.accelTables[0];
    // 33 entries: 16 for the four letter pairs (two letters times two flag sets each), 3 function
    // keys, 2 page keys, and 4 each for f, g and i.
    ASSERT_EQ(table.count, 33u);
    std::vector<std::string> keys;
    for (ULONG i = 0; i < table.count; ++i) {
        const AccelEntry &e = table.entries[i];
        keys.push_back(std::to_string(e.flags) + "/" + std::to_string(e.key) + "/" + std::to_string(e.command));
    }
    const auto entry = [](USHORT flags, USHORT key, USHORT command) {
        return std::to_string(flags) + "/" + std::to_string(key) + "/" + std::to_string(command);
    };
    std::vector<std::string> expectedKeys;
    // Each pair lists two characters bound to one command, under both Ctrl and Ctrl+Shift. The
    // expected list follows the table's exact order.
    for (const auto &[letters, command] : std::vector<std::pair<std::string, USHORT>>{
             {"pP", 101}, {"sS", 102}, {"uU", 103}, {"\x81\x9A", 121}})
        for (USHORT flags : {AF_CHAR | AF_CONTROL, AF_CHAR | AF_SHIFT | AF_CONTROL})
            for (char letter : letters)
                expectedKeys.push_back(entry(flags, static_cast<unsigned char>(letter), command));
    expectedKeys.push_back(entry(AF_VIRTUALKEY, VK_F2, 111));
    expectedKeys.push_back(entry(AF_VIRTUALKEY, VK_F3, 112));
    expectedKeys.push_back(entry(AF_VIRTUALKEY, VK_F4, 113));
    // Ctrl+Bild ab and Ctrl+Bild auf, as written in the menu texts, step to the next and previous
    // run.
    expectedKeys.push_back(entry(AF_VIRTUALKEY | AF_CONTROL, VK_PAGEDOWN, 134));
    expectedKeys.push_back(entry(AF_VIRTUALKEY | AF_CONTROL, VK_PAGEUP, 135));
    for (USHORT flags : {AF_CHAR | AF_CONTROL, AF_CHAR | AF_SHIFT | AF_CONTROL})
        for (char letter : {'f', 'F'})
            expectedKeys.push_back(entry(flags, static_cast<unsigned char>(letter), 131));
    // G with Shift searches back: no Shift variant of Ctrl+G.
    for (const auto &[flags, command] : {std::pair{AF_CHAR | AF_CONTROL, 132}, std::pair{AF_CHAR | AF_SHIFT | AF_CONTROL, 133}})
        for (char letter : {'g', 'G'})
            expectedKeys.push_back(entry(flags, static_cast<unsigned char>(letter), static_cast<USHORT>(command)));
    for (USHORT flags : {AF_CHAR | AF_CONTROL, AF_CHAR | AF_SHIFT | AF_CONTROL})
        for (char letter : {'i', 'I'})
            expectedKeys.push_back(entry(flags, static_cast<unsigned char>(letter), 116));
    EXPECT_EQ(keys, expectedKeys);
}

}  // namespace
