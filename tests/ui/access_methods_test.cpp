// SPDX-License-Identifier: Apache-2.0
// The three access methods reach the same sectors: 1 and 2 on drive C, 3 on disk 1
// at the drive's hidden-sector offset.
#include "machine.h"
#include "pm_testing.h"
#include "resources.h"
#include "tarvin_fixture.h"

namespace {

struct Method {
    int32_t method;
    uint32_t drive;        // drive index, or disk number for method 3
    uint64_t driveStart;   // absolute sector of the addressed device's sector 0
};

constexpr uint32_t kRunStart = 5;
constexpr uint32_t kRunCount = 3;

class AccessMethodTest : public TarvinTest, public ::testing::WithParamInterface<Method> {
protected:
    // Chooses the method and run as the dialogs would leave them, then reads.
    void ReadRun()
    {
        const Method m = GetParam();
        sessionState.accessMethod = m.method;
        sessionState.currentDrive = m.drive;
        sessionState.startSector = static_cast<uint32_t>(kDriveCStart + kRunStart - m.driveStart);
        sessionState.sectorCount = kRunCount;
        ReadAgain();
    }
};

TEST_P(AccessMethodTest, ReadsAndWritesTheSameSectors)
{
    Start();
    ReadRun();
    ASSERT_TRUE(pmtest::ShownBoxes().empty());
    const uint64_t absolute = kDriveCStart + kRunStart;
    EXPECT_EQ(EditText(), ImageText(absolute, kRunCount));

    // The last byte of the run.
    std::vector<unsigned char> expected = ImageBytes(absolute, kRunCount);
    ASSERT_NE(expected.back(), 0x5A);
    expected.back() = 0x5A;
    Overtype(PairPosition(2, 31, 15), "5A");
    Save(MBID_OK);
    EXPECT_EQ(ImageBytes(absolute, kRunCount), expected);
    EXPECT_EQ(pmtest::Beeps().size(), 1u);
}

TEST_P(AccessMethodTest, WriteRefusedByTheLibraryIsReportedAndKeepsTheText)
{
    Start(Images::StandardDisk, MACHINE_READ_ONLY);
    ReadRun();
    Overtype(PairPosition(0, 0, 0), "FF");
    const std::string edited = EditText();
    const auto before = ImageBytes(0, 128);
    Save(MBID_OK);

    const auto boxes = pmtest::ShownBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].text, "DOS-Fehler 19 beim Schreiben von Sektoren!");
    EXPECT_FALSE(boxes[1].titleGiven);
    EXPECT_EQ(EditText(), edited);
    EXPECT_EQ(ImageBytes(0, 128), before);
    EXPECT_TRUE(pmtest::Beeps().empty());
}

INSTANTIATE_TEST_SUITE_P(Methods, AccessMethodTest, ::testing::Values(
    Method{1, 3, kDriveCStart},
    Method{2, 3, kDriveCStart},
    Method{3, 1, 0}),
    [](const auto &info) { return "Method" + std::to_string(info.param.method); });

}  // namespace
