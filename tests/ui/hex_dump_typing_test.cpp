// SPDX-License-Identifier: Apache-2.0
// Typing into the hex dump of the real main window: both columns stay in step, the pairs
// decide what is saved, and a save that changes no byte leaves no journal entry.
#include <QString>
#include <Qt>

#include "hex_dump_typing.h"
#include "machine_journal.h"
#include "pm_testing.h"
#include "resources.h"
#include "tarvin_fixture.h"

namespace {

// Sector 63 of drive C, read alone: absolute sector 126.
constexpr uint64_t kRunSector = kDriveCStart + 63;
constexpr uint32_t kLine = 3;
constexpr uint32_t kFirstByte = 4;  // bytes 4 and 5 of data line 3
constexpr long kFirstCharacter = (kLine + 1) * 80 + 63 + kFirstByte;
constexpr size_t kFirstByteOffset = kLine * 16 + kFirstByte;

class HexDumpTypingTest : public TarvinTest {
protected:
    void SetUp() override
    {
        journal_ = dir_.file("journal");
        MachineJournalConfigure(journal_.c_str(), 0);
        Start();
        SelectSectors(63, 1);
        edit_ = Child(kIdEditControl);
        fresh_ = EditText();
        ASSERT_EQ(fresh_, ImageText(kRunSector, 1));
        pmtest::ClearShownBoxes();
        pmtest::ClearBeeps();
    }

    void TearDown() override
    {
        TarvinTest::TearDown();
        MachineJournalConfigure("", 0);
    }

    size_t JournalEntries() const
    {
        const char *paths[] = {disk_.c_str()};
        size_t entries = 0;
        MachineJournalVisit(
            paths, 1,
            [](const MachineJournalEntry *, void *context) {
                ++*static_cast<size_t *>(context);
                return 0;
            },
            &entries);
        return entries;
    }

    long Caret() const
    {
        return static_cast<long>(LONGFROMMR(WinSendMsg(edit_, MLM_QUERYSEL, MPFROMLONG(MLFQS_CURSORSEL), MPVOID)));
    }

    bool RefusedOnce() const
    {
        const auto beeps = pmtest::Beeps();
        return beeps.size() == 1 && beeps[0].frequency == kRefusedKeyFrequency &&
               beeps[0].duration == kRefusedKeyDuration;
    }

    std::string journal_;
    HWND edit_ = NULLHANDLE;
    std::string fresh_;
};

TEST_F(HexDumpTypingTest, CharactersTypedInTheCharacterColumnRewriteTheirPairsAndAreSaved)
{
    const auto before = ImageBytes(kRunSector, 1);
    ASSERT_NE(before[kFirstByteOffset], 'X');
    Overtype(kFirstCharacter, "XY");

    const std::string text = EditText();
    EXPECT_EQ(text.substr(PairPosition(0, kLine, kFirstByte), 5), "58 59");
    EXPECT_EQ(text.substr(kFirstCharacter, 2), "XY");
    EXPECT_EQ(Caret(), kFirstCharacter + 2);
    EXPECT_TRUE(pmtest::Beeps().empty());

    Save(MBID_OK);
    auto expected = before;
    expected[kFirstByteOffset] = 'X';
    expected[kFirstByteOffset + 1] = 'Y';
    EXPECT_EQ(ImageBytes(kRunSector, 1), expected);
    // What the screen shows is what a read shows now.
    EXPECT_EQ(EditText(), ImageText(kRunSector, 1));
    EXPECT_EQ(JournalEntries(), 1u);
}

TEST_F(HexDumpTypingTest, DigitsTypedOverAPairShowTheBytesCharacter)
{
    const struct {
        const char *digits;
        char shown;
    } cases[] = {{"41", 'A'}, {"7e", '~'}, {"0A", '.'}, {"E1", '.'}};
    for (const auto &c : cases) {
        Overtype(PairPosition(0, kLine, kFirstByte), c.digits);
        EXPECT_EQ(EditText()[kFirstCharacter], c.shown) << c.digits;
        EXPECT_EQ(Caret(), PairPosition(0, kLine, kFirstByte) + 2) << c.digits;
    }
    // A digit that leaves no hexadecimal pair leaves the character as it was.
    Overtype(PairPosition(0, kLine, kFirstByte), "G");
    EXPECT_EQ(EditText()[kFirstCharacter], '.');

    Overtype(PairPosition(0, kLine, kFirstByte), "3");
    Save(MBID_OK);
    EXPECT_EQ(EditText(), ImageText(kRunSector, 1));
}

TEST_F(HexDumpTypingTest, AByteAboveTheAsciiRangeIsTypedAsItsCodePage437Value)
{
    // "ä" is 84 in code page 437; the column shows such a byte as '.'.
    Overtype(kFirstCharacter, "\x84");
    EXPECT_EQ(EditText().substr(PairPosition(0, kLine, kFirstByte), 2), "84");
    EXPECT_EQ(EditText()[kFirstCharacter], '.');
    Save(MBID_OK);
    EXPECT_EQ(ImageBytes(kRunSector, 1)[kFirstByteOffset], 0x84);
    EXPECT_EQ(EditText(), ImageText(kRunSector, 1));
}

TEST_F(HexDumpTypingTest, TheCharacterColumnRefusesWhatItCannotKeepInStep)
{
    // The euro sign has no code page 437 form.
    pmtest::SetCaret(edit_, kFirstCharacter);
    pmtest::TypeCharacters(edit_, QString(QChar(0x20AC)));
    EXPECT_EQ(EditText(), fresh_);
    EXPECT_TRUE(RefusedOnce());

    pmtest::ClearBeeps();
    pmtest::SetCaret(edit_, kFirstCharacter);
    pmtest::PressKey(edit_, Qt::Key_Insert, Qt::NoModifier);
    ASSERT_FALSE(pmtest::IsOverwriteMode(edit_));
    pmtest::TypeText(edit_, "X");
    EXPECT_EQ(EditText(), fresh_);
    EXPECT_TRUE(RefusedOnce());
}

TEST_F(HexDumpTypingTest, OneUndoTakesBackBothColumns)
{
    Overtype(kFirstCharacter, "X");
    ASSERT_NE(EditText(), fresh_);
    pmtest::PressKey(edit_, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(EditText(), fresh_);
}

// "OK" on a save that changes no byte still writes, but the journal keeps nothing for it:
// there is nothing to take back.
TEST_F(HexDumpTypingTest, ASaveThatChangesNoByteMakesNoJournalEntry)
{
    Overtype(kFirstCharacter, "Q");
    Save(MBID_OK);
    ASSERT_EQ(JournalEntries(), 1u);
    const auto written = ImageBytes(kRunSector, 1);
    ASSERT_EQ(written[kFirstByteOffset], 'Q');

    Overtype(kFirstCharacter, "Q");  // the same byte again
    Save(MBID_OK);
    Save(MBID_OK);                   // nothing typed at all
    EXPECT_EQ(pmtest::ShownBoxes().size(), 3u) << "each save asks first";
    EXPECT_EQ(pmtest::Beeps().size(), 3u) << "and each says it wrote";
    EXPECT_EQ(ImageBytes(kRunSector, 1), written);
    EXPECT_EQ(JournalEntries(), 1u);
}

}  // namespace
