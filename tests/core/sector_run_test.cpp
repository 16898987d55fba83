// SPDX-License-Identifier: Apache-2.0
// ReadSectorRun and SaveSectorRun against a real disk image and a real edit control.
#include <gtest/gtest.h>

#include <malloc.h>

#include <random>
#include <string>
#include <vector>

#include "machine.h"
#include "machine_testing.h"
#include "pm_testing.h"
#include "disk_images.h"
#include "hex_dump.h"
#include "messages.h"
#include "sector_run.h"
#include "session.h"

namespace {

// Drive number of C:, the letter the error injections below name.
constexpr uint32_t kDriveC = 3;
// Physical disk number, used only with the physical access method.
constexpr uint32_t kDisk1 = 1;
constexpr uint32_t kRunStart = 100;          // sector of drive C
// Two guard sectors precede the run and the rest follow it, so runs of up to 16 sectors fit inside
// and ImageBytes also catches stray writes on either side.
constexpr uint32_t kPatternSectors = 40;     // from sector kRunStart - 2 on
// The style every error box in these tests must carry.
constexpr ULONG kErrorStyle = MB_OK | MB_WARNING | MB_MOVEABLE | MB_APPLMODAL | MB_DEFBUTTON1;

MRESULT ClientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

struct Method {
    const char *name;
    int32_t method;
    uint32_t drive;
    // For ABS this is 63 + kRunStart, since the drive starts at sector 63 of the disk, as
    // EveryMethodReadsTheSameBytes asserts.
    uint32_t start;  // kRunStart in the method's own addressing
};

class SectorRunTest : public ::testing::Test {
protected:
    // Builds the standard image and writes the random pattern over 40 sectors of drive C first;
    // only then are the machine reset, the file attached and the session and windows set up.
    void SetUp() override
    {
        image_ = dir_.file("disk.img");
        const auto placed = testimg::MakeStandardDisk(image_);
        ASSERT_FALSE(placed.empty());
        driveStart_ = placed.front().start;
        // A fixed seed keeps the pattern identical across runs and test cases.
        std::mt19937 random(4711);
        pattern_.resize(kPatternSectors * kSectorSize);
        for (auto &b : pattern_)
            b = static_cast<unsigned char>(random());
        testimg::WriteFileBytes(image_, DriveByte(kRunStart - 2), pattern_);

        MachineReset();
        ASSERT_EQ(MachineAttachDisk(image_.c_str(), 0), 0u);
        ASSERT_EQ(SetUpSessionState(), 1);

        // The function-local static registers the class once per process; later tests only repeat
        // the check.
        static const bool registered =
            WinRegisterClass(0, "CoreTestClient", ClientProc, CS_SIZEREDRAW, 0) != FALSE;
        ASSERT_TRUE(registered);
        client_ = WinCreateWindow(HWND_DESKTOP, "CoreTestClient", "", WS_VISIBLE, 0, 0, 700, 500,
                                  NULLHANDLE, HWND_TOP, 1, nullptr, nullptr);
        ASSERT_NE(client_, static_cast<HWND>(NULLHANDLE));
        // The run functions receive only client_, yet their text appears in this control, which
        // carries kEditControlId.
        edit_ = WinCreateWindow(client_, WC_MLE, "", WS_VISIBLE | MLS_HSCROLL | MLS_VSCROLL, 0, 0, 700, 500,
                                client_, HWND_TOP, kEditControlId, nullptr, nullptr);
        ASSERT_NE(edit_, static_cast<HWND>(NULLHANDLE));
        // Boxes recorded by earlier tests are dropped, so each test sees only its own.
        pmtest::ClearShownBoxes();
    }

    void TearDown() override
    {
        WinDestroyWindow(client_);
        ReleaseSessionState();
        MachineTestClearHooks();
        // Checked after the hooks are cleared: every read or save, failing ones included, must
        // have closed what it opened on the machine.
        EXPECT_EQ(MachineTestOpenHandleCount(), 0u);
        MachineReset();
        pmtest::ClearShownBoxes();
    }

    // Byte offset in the image file of a drive sector, widened to 64 bits before multiplying; with
    // driveStart_ 63, sector 98 gives (63 + 98) * 512 = 82432.
    uint64_t DriveByte(uint32_t sector) const { return (static_cast<uint64_t>(driveStart_) + sector) * kSectorSize; }

    // The bytes of drive C from sector kRunStart - 2 on, as the image holds them now.
    std::vector<unsigned char> ImageBytes() const
    {
        // Read from the file itself rather than through the machine, so it shows what a save
        // really wrote.
        return testimg::ReadFileBytes(image_, DriveByte(kRunStart - 2), kPatternSectors * kSectorSize);
    }

    std::vector<unsigned char> PatternRun(uint32_t count) const
    {
        // Skips the two guard sectors, so the result starts at sector kRunStart.
        const auto first = pattern_.begin() + 2 * kSectorSize;
        return {first, first + count * kSectorSize};
    }

    static std::string TextOf(const std::vector<unsigned char> &bytes)
    {
        // Sized exactly for count sector texts of kHexSectorTextLength characters each (2720, as
        // ReadOneAndSixteenSectors checks), the text the control is expected to match.
        std::string text(bytes.size() / kSectorSize * kHexSectorTextLength, '\0');
        FormatRunText(bytes.data(), static_cast<uint32_t>(bytes.size() / kSectorSize), text.data());
        return text;
    }

    // Puts a text into the control the way the program does.
    void ImportText(std::string text)
    {
        IPT at = 0;
        // Deleting 65535 characters from position 0 empties the control for any text up to that
        // length.
        WinSendMsg(edit_, MLM_DELETE, MPFROMLONG(0), MPFROMLONG(65535));
        // No line-end translation, so offsets in the imported text are the same offsets in the
        // control.
        WinSendMsg(edit_, MLM_FORMAT, MPFROMSHORT(MLFIE_NOTRANS), MPVOID);
        WinSendMsg(edit_, MLM_SETIMPORTEXPORT, MPFROMP(text.data()), MPFROMLONG(text.size()));
        WinSendMsg(edit_, MLM_IMPORT, MPFROMP(&at), MPFROMLONG(text.size()));
    }

    // After every read or save the buffer is back to one sector, even after a 16-sector run; the
    // usable size may be rounded up, hence the bound below two sectors.
    static void ExpectOneSectorBuffer()
    {
        ASSERT_NE(sessionState.sectorBuffer, nullptr);
        const size_t size = malloc_usable_size(sessionState.sectorBuffer);
        EXPECT_GE(size, kSectorSize);
        EXPECT_LT(size, 2 * kSectorSize);
    }

    static std::vector<std::string> BoxTexts()
    {
        std::vector<std::string> texts;
        for (const auto &box : pmtest::ShownBoxes())
            texts.push_back(box.text);
        return texts;
    }

    // Three ways to reach the same run: logical track access and logical byte access on drive C,
    // and physical track access on disk 1 with the drive's 63-sector start added.
    static std::vector<Method> Methods()
    {
        return {{"LOG1", kMethodTrackLogical, kDriveC, kRunStart},
                {"LOG2", kMethodBytesLogical, kDriveC, kRunStart},
                {"ABS", kMethodTrackPhysical, kDisk1, 63 + kRunStart}};
    }

    testimg::TempDir dir_;
    std::string image_;
    uint32_t driveStart_ = 0;
    std::vector<unsigned char> pattern_;
    HWND client_ = NULLHANDLE;
    HWND edit_ = NULLHANDLE;
};

// Each sector becomes 2720 characters of text; afterwards the session buffer holds only the run's
// first sector.
TEST_F(SectorRunTest, ReadOneAndSixteenSectors)
{
    for (uint32_t count : {1u, 16u}) {
        ASSERT_EQ(ReadSectorRun(client_, kDriveC, kRunStart, count, kMethodBytesLogical), 1);
        const std::string text = pmtest::EditText(edit_);
        EXPECT_EQ(text.size(), count * 2720u);
        EXPECT_EQ(text, TextOf(PatternRun(count))) << count << " sectors";
        ExpectOneSectorBuffer();
        const auto first = PatternRun(1);
        EXPECT_TRUE(std::equal(first.begin(), first.end(), sessionState.sectorBuffer));
    }
    EXPECT_TRUE(pmtest::ShownBoxes().empty());
}

TEST_F(SectorRunTest, EveryMethodReadsTheSameBytes)
{
    ASSERT_EQ(driveStart_, 63u);
    const std::string expected = TextOf(PatternRun(5));
    for (const Method &m : Methods()) {
        // The placeholder shows that a read replaces the control's whole contents.
        ImportText("vorher");
        ASSERT_EQ(ReadSectorRun(client_, m.drive, m.start, 5, m.method), 1) << m.name;
        EXPECT_EQ(pmtest::EditText(edit_), expected) << m.name;
        ExpectOneSectorBuffer();
    }
    EXPECT_TRUE(pmtest::ShownBoxes().empty());
}

TEST_F(SectorRunTest, SaveWritesExactlyTheOvertypedByte)
{
    for (const Method &m : Methods()) {
        ASSERT_EQ(ReadSectorRun(client_, m.drive, m.start, 2, m.method), 1) << m.name;
        const auto before = ImageBytes();
        // Typed characters replace existing ones only in overwrite mode; inserting would shift the
        // text and make it inconsistent.
        ASSERT_TRUE(pmtest::IsOverwriteMode(edit_));
        // Second sector, data line 4, byte 10: the user overtypes its pair.
        const long pair = 2720 + 5 * 80 + 37 + 3 * 2;
        pmtest::SetCaret(edit_, pair);
        pmtest::TypeText(edit_, "c4");
        const std::string edited = pmtest::EditText(edit_);
        ASSERT_EQ(edited.substr(pair, 2), "c4") << m.name;

        pmtest::ClearShownBoxes();
        pmtest::AnswerNextBoxes({MBID_OK});
        EXPECT_EQ(SaveSectorRun(client_, m.drive, m.start, 2, m.method), 1) << m.name;
        // Only the confirmation box appears: a successful save shows no further message.
        ASSERT_EQ(BoxTexts(), std::vector<std::string>{"Wollen Sie wirklich abspeichern?"});

        auto expected = before;
        expected[(2 + 1) * kSectorSize + 4 * 16 + 10] = 0xC4;
        EXPECT_EQ(ImageBytes(), expected) << m.name;
        // The text stays as the user left it.
        EXPECT_EQ(pmtest::EditText(edit_), edited);
        ExpectOneSectorBuffer();
    }
}

// A round trip through 16 sectors of unchanged text changes no byte of the image.
TEST_F(SectorRunTest, SaveUnchangedTextWritesTheSameBytes)
{
    ASSERT_EQ(ReadSectorRun(client_, kDriveC, kRunStart, 16, kMethodTrackLogical), 1);
    const auto before = ImageBytes();
    pmtest::AnswerNextBoxes({MBID_OK});
    EXPECT_EQ(SaveSectorRun(client_, kDriveC, kRunStart, 16, kMethodTrackLogical), 1);
    EXPECT_EQ(ImageBytes(), before);
}

TEST_F(SectorRunTest, CancelWritesNothing)
{
    ASSERT_EQ(ReadSectorRun(client_, kDriveC, kRunStart, 1, kMethodBytesLogical), 1);
    std::string text = pmtest::EditText(edit_);
    // Offset 80 + 11 is byte 0's pair: the first data line starts at 80 and its pairs at column
    // 11.
    text.replace(80 + 11, 2, "ab");
    ImportText(text);
    const auto before = ImageBytes();

    // The text is converted before the confirmation is asked, which is why byte 0 already holds
    // 0xAB after a cancel.
    pmtest::AnswerNextBoxes({MBID_CANCEL});
    EXPECT_EQ(SaveSectorRun(client_, kDriveC, kRunStart, 1, kMethodBytesLogical), 0);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Wollen Sie wirklich abspeichern?"});
    EXPECT_EQ(ImageBytes(), before);
    EXPECT_EQ(pmtest::EditText(edit_), text);
    // The buffer holds what was taken from the text, although nothing was written.
    EXPECT_EQ(sessionState.sectorBuffer[0], 0xAB);
    ExpectOneSectorBuffer();
}

TEST_F(SectorRunTest, InsertedCharacterIsInconsistentAndWritesNothing)
{
    ASSERT_EQ(ReadSectorRun(client_, kDriveC, kRunStart, 2, kMethodBytesLogical), 1);
    std::string text = pmtest::EditText(edit_);
    // One extra character 200 into the second sector's text makes the save refuse before it ever
    // asks for confirmation.
    text.insert(2720 + 200, 1, '0');
    ImportText(text);
    const auto before = ImageBytes();

    EXPECT_EQ(SaveSectorRun(client_, kDriveC, kRunStart, 2, kMethodBytesLogical), 0);
    const auto boxes = pmtest::ShownBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Abzuspeichernde Daten sind inkonsistent! Bitte Eingabefeld korrigieren!");
    EXPECT_EQ(boxes[0].style, kErrorStyle);
    EXPECT_EQ(ImageBytes(), before);
    ExpectOneSectorBuffer();
}

TEST_F(SectorRunTest, BadPairKeepsTheBytesConvertedBeforeIt)
{
    ASSERT_EQ(ReadSectorRun(client_, kDriveC, kRunStart, 1, kMethodBytesLogical), 1);
    std::string text = pmtest::EditText(edit_);
    text.replace(80 + 11, 2, "01");       // byte 0
    // 'g' is not a hexadecimal digit.
    text.replace(80 + 11 + 3, 2, "g2");   // byte 1: not hexadecimal
    ImportText(text);
    EXPECT_EQ(SaveSectorRun(client_, kDriveC, kRunStart, 1, kMethodBytesLogical), 0);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{
                              "Abzuspeichernde Daten sind inkonsistent! Bitte Eingabefeld korrigieren!"});
    // Conversion stops at the first bad pair: byte 0 already holds 0x01, while byte 1 keeps the
    // value that was read.
    EXPECT_EQ(sessionState.sectorBuffer[0], 0x01);
    EXPECT_EQ(sessionState.sectorBuffer[1], PatternRun(1)[1]);
}

TEST_F(SectorRunTest, CountOutsideOneToSixteenTouchesNothing)
{
    ASSERT_EQ(ReadSectorRun(client_, kDriveC, kRunStart, 1, kMethodBytesLogical), 1);
    const std::string text = pmtest::EditText(edit_);
    const auto before = ImageBytes();
    unsigned char *buffer = sessionState.sectorBuffer;
    const std::vector<unsigned char> bufferBytes(buffer, buffer + kSectorSize);

    // Counts 0 and 17 are refused by both functions before text, image or buffer is touched; even
    // the buffer pointer stays the same.
    for (uint32_t count : {0u, 17u}) {
        for (bool save : {false, true}) {
            pmtest::ClearShownBoxes();
            const int result = save ? SaveSectorRun(client_, kDriveC, kRunStart, count, kMethodBytesLogical)
                                    : ReadSectorRun(client_, kDriveC, kRunStart, count, kMethodBytesLogical);
            EXPECT_EQ(result, 0);
            const auto boxes = pmtest::ShownBoxes();
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, "Anzahl Sektoren muß zwischen 1 und 16 liegen!");
            EXPECT_EQ(boxes[0].style, kErrorStyle);
            EXPECT_EQ(pmtest::EditText(edit_), text);
            EXPECT_EQ(ImageBytes(), before);
            EXPECT_EQ(sessionState.sectorBuffer, buffer);
            EXPECT_TRUE(std::equal(bufferBytes.begin(), bufferBytes.end(), sessionState.sectorBuffer));
        }
    }
}

TEST_F(SectorRunTest, FailedReadKeepsTheOldText)
{
    ASSERT_EQ(ReadSectorRun(client_, kDriveC, kRunStart, 1, kMethodBytesLogical), 1);
    const std::string text = pmtest::EditText(edit_);

    // Error 30 at sector kRunStart + 7 lies inside the 16-sector run 100 to 115, so every method
    // hits it, the physical one through its 63-sector offset.
    MachineTestInjectError('C', kRunStart + 7, 30);
    for (const Method &m : Methods()) {
        pmtest::ClearShownBoxes();
        EXPECT_EQ(ReadSectorRun(client_, m.drive, m.start, 16, m.method), 0) << m.name;
        const auto boxes = pmtest::ShownBoxes();
        ASSERT_EQ(boxes.size(), 1u) << m.name;
        EXPECT_EQ(boxes[0].text, "DOS-Fehler 30 beim Lesen von Sektoren!") << m.name;
        EXPECT_EQ(boxes[0].style, kErrorStyle);
        EXPECT_FALSE(boxes[0].titleGiven);
        EXPECT_EQ(pmtest::EditText(edit_), text) << m.name;
        ExpectOneSectorBuffer();
    }

    pmtest::ClearShownBoxes();
    // Reading from drive 26 fails with code 15 and likewise leaves the text as it was.
    EXPECT_EQ(ReadSectorRun(client_, 26, 0, 1, kMethodBytesLogical), 0);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"DOS-Fehler 15 beim Lesen von Sektoren!"});
    EXPECT_EQ(pmtest::EditText(edit_), text);
}

TEST_F(SectorRunTest, WriteErrorsAreShownWithTheLibrarysCode)
{
    ASSERT_EQ(ReadSectorRun(client_, kDriveC, kRunStart, 2, kMethodTrackLogical), 1);
    const auto before = ImageBytes();

    // A write under access method 1 needs the lock.
    MachineTestRefuseNextLock();
    pmtest::AnswerNextBoxes({MBID_OK});
    // The refused lock surfaces as code 108 after the confirmation, and the image stays unchanged.
    EXPECT_EQ(SaveSectorRun(client_, kDriveC, kRunStart, 2, kMethodTrackLogical), 0);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Wollen Sie wirklich abspeichern?",
                                                    "DOS-Fehler 108 beim Schreiben von Sektoren!"}));
    EXPECT_EQ(pmtest::ShownBoxes().back().style, kErrorStyle);
    EXPECT_EQ(ImageBytes(), before);
    ExpectOneSectorBuffer();

    pmtest::ClearShownBoxes();
    // Clearing the hooks keeps the lock refusal out of the second save, which fails on the
    // injected error 29 at the run's first sector instead.
    MachineTestClearHooks();
    MachineTestInjectError('C', kRunStart, 29);
    pmtest::AnswerNextBoxes({MBID_OK});
    EXPECT_EQ(SaveSectorRun(client_, kDriveC, kRunStart, 2, kMethodBytesLogical), 0);
    EXPECT_EQ(BoxTexts().back(), "DOS-Fehler 29 beim Schreiben von Sektoren!");
}

TEST_F(SectorRunTest, ByteAccessBeyondThirtyTwoBitOffsetsReadsAndWritesNothing)
{
    ASSERT_EQ(ReadSectorRun(client_, kDriveC, kRunStart, 1, kMethodBytesLogical), 1);
    const std::string text = pmtest::EditText(edit_);
    // The drive's sector 0 is kept to detect any write that wrapped around to it.
    const auto driveStart = testimg::ReadFileBytes(image_, DriveByte(0), kSectorSize);

    // 8,388,608 x 512 cut to 32 bits would be sector 0 of the drive.
    pmtest::ClearShownBoxes();
    EXPECT_EQ(ReadSectorRun(client_, kDriveC, 8388608, 1, kMethodBytesLogical), 0);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"DOS-Fehler 131 beim Lesen von Sektoren!"});
    EXPECT_EQ(pmtest::EditText(edit_), text);
    ExpectOneSectorBuffer();

    pmtest::ClearShownBoxes();
    pmtest::AnswerNextBoxes({MBID_OK});
    EXPECT_EQ(SaveSectorRun(client_, kDriveC, 8388608, 1, kMethodBytesLogical), 0);
    EXPECT_EQ(BoxTexts().back(), "DOS-Fehler 131 beim Schreiben von Sektoren!");
    // Sector 0 of the drive is unchanged, so no wrapped write reached it.
    EXPECT_EQ(testimg::ReadFileBytes(image_, DriveByte(0), kSectorSize), driveStart);
    ExpectOneSectorBuffer();

    // From sector 4,194,304 on the offset reaches the library as a negative position.
    pmtest::ClearShownBoxes();
    // 4194304 * 512 = 2^31, the first offset past the signed 32-bit range.
    EXPECT_EQ(ReadSectorRun(client_, kDriveC, 4194304, 1, kMethodBytesLogical), 0);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"DOS-Fehler 131 beim Lesen von Sektoren!"});
}

TEST_F(SectorRunTest, LowerCasePairIsSavedAsItsValue)
{
    ASSERT_EQ(ReadSectorRun(client_, kDriveC, kRunStart, 1, kMethodBytesLogical), 1);
    std::string text = pmtest::EditText(edit_);
    text.replace(2 * 80 + 11, 2, "fe");  // byte 16
    ImportText(text);
    const auto before = ImageBytes();
    pmtest::AnswerNextBoxes({MBID_OK});
    ASSERT_EQ(SaveSectorRun(client_, kDriveC, kRunStart, 1, kMethodBytesLogical), 1);
    auto expected = before;
    // Byte 16 of the run's first sector, after the two guard sectors: index 2 * 512 + 16.
    expected[2 * kSectorSize + 16] = 0xFE;
    EXPECT_EQ(ImageBytes(), expected);
    EXPECT_EQ(pmtest::EditText(edit_), text);
}

TEST_F(SectorRunTest, EmptyControlSavesNothingAndSaysNothing)
{
    ImportText("");
    const auto before = ImageBytes();
    // With no text at all the save returns 0 without even the confirmation box, and the buffer
    // stays one sector.
    EXPECT_EQ(SaveSectorRun(client_, kDriveC, kRunStart, 1, kMethodBytesLogical), 0);
    EXPECT_TRUE(pmtest::ShownBoxes().empty());
    EXPECT_EQ(ImageBytes(), before);
    ExpectOneSectorBuffer();
}

}  // namespace
