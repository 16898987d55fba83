// SPDX-License-Identifier: Apache-2.0
// Choosing a run, editing its hex dump and writing it back.
#include <Qt>

#include "pm_testing.h"
#include "resources.h"
#include "tarvin_fixture.h"

namespace {

// Each test starts with drive C sectors 63 and 64 in the dump, plus a snapshot of absolute sectors
// 0 to 255, which includes them at 126 and 127.
class ReadSaveTest : public TarvinTest {
protected:
    void SetUp() override
    {
        Start();
        SelectSectors(63, 2);
        before_ = ImageBytes(0, kCheckedSectors);
        pmtest::ClearShownBoxes();
    }

    // Every byte of the image's first sectors except `changed` (absolute) is as before.
    void ExpectImageUnchangedExcept(long changed, unsigned char value)
    {
        // A negative changed means no byte may differ from the snapshot.
        std::vector<unsigned char> expected = before_;
        // Otherwise changed is a byte offset from the start of the image, which must be below 256
        // * 512.
        if (changed >= 0)
            expected[changed] = value;
        EXPECT_EQ(ImageBytes(0, kCheckedSectors), expected);
    }

    static constexpr uint32_t kCheckedSectors = 256;
    std::vector<unsigned char> before_;
};

// Sector 63 of drive C is absolute sector 126; line 2, pair 9 is byte 16 * 2 + 9.
constexpr long kEditPosition = PairPosition(1, 2, 9);
// Byte 41 (2 * 16 + 9) of drive C sector 64, the second sector of the shown run, counted from the
// start of the image.
constexpr long kEditedByte = (kDriveCStart + 64) * 512 + 2 * 16 + 9;

TEST_F(ReadSaveTest, SelectedRunIsShown)
{
    EXPECT_EQ(sessionState.startSector, 63u);
    EXPECT_EQ(sessionState.sectorCount, 2u);
    const std::string text = EditText();
    // Two sectors make 5440 characters of text, 2720 per sector.
    EXPECT_EQ(text.size(), 5440u);
    EXPECT_EQ(text, ImageText(kDriveCStart + 63, 2));
    EXPECT_EQ(text.substr(0, 26), "Sektor 1 von 2 Sektor(en):");
}

TEST_F(ReadSaveTest, ConfirmedSaveWritesExactlyTheOvertypedByteAndBeepsOnce)
{
    ASSERT_NE(before_[kEditedByte], 0xA7);
    // Overtyping keeps the text length unchanged, so the save can parse it.
    Overtype(kEditPosition, "A7");
    Save(MBID_OK);

    const auto boxes = pmtest::ShownBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Wollen Sie wirklich abspeichern?");
    ExpectImageUnchangedExcept(kEditedByte, 0xA7);
    const auto beeps = pmtest::Beeps();
    ASSERT_EQ(beeps.size(), 1u);
    // The single beep of 2000 Hz for 100 ms follows a completed write.
    EXPECT_EQ(beeps[0].frequency, 2000u);
    EXPECT_EQ(beeps[0].duration, 100u);
}

TEST_F(ReadSaveTest, CancelledSaveWritesNothingAndKeepsTheEdit)
{
    Overtype(kEditPosition, "A7");
    const std::string edited = EditText();
    Save(MBID_CANCEL);

    EXPECT_EQ(pmtest::ShownBoxes().size(), 1u);
    ExpectImageUnchangedExcept(-1, 0);
    EXPECT_TRUE(pmtest::Beeps().empty());
    // The edit stays in the dump after Cancel.
    EXPECT_EQ(EditText(), edited);
}

TEST_F(ReadSaveTest, CharacterTypedInInsertModeMakesTheTextInconsistent)
{
    const HWND edit = Child(kIdEditControl);
    pmtest::SetCaret(edit, kEditPosition);
    pmtest::PressKey(edit, Qt::Key_Insert, Qt::NoModifier);
    // Insert toggles the edit control out of overwrite mode, so typing adds a character instead of
    // replacing one.
    ASSERT_FALSE(pmtest::IsOverwriteMode(edit));
    pmtest::TypeText(edit, "A");
    // One extra character, 5441, makes the text unparseable as two sectors, so saving refuses
    // before writing or beeping.
    ASSERT_EQ(EditText().size(), 5441u);
    Save(MBID_OK);

    const auto boxes = pmtest::ShownBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Abzuspeichernde Daten sind inkonsistent! Bitte Eingabefeld korrigieren!");
    ExpectImageUnchangedExcept(-1, 0);
    EXPECT_TRUE(pmtest::Beeps().empty());
}

TEST_F(ReadSaveTest, ReadButtonReplacesUnsavedEdits)
{
    const std::string fresh = EditText();
    Overtype(kEditPosition, "5C");
    ASSERT_TRUE(EditText() != fresh);
    // Re-reading replaces the edited text with the sectors as they are on the image.
    ReadAgain();
    EXPECT_EQ(EditText(), fresh);
}

}  // namespace
