// SPDX-License-Identifier: Apache-2.0
// RBA <-> CHS through the six conversion exports, on every backend.
#include <gtest/gtest.h>

#include "backend_fixture.h"
#include "kelmor.h"
#include "machine_testing.h"

// Found by argument-dependent lookup: ChsAddress lives in the global namespace.
static bool operator==(const ChsAddress &a, const ChsAddress &b)
{
    // Two addresses are equal only when all three fields match.
    return a.cylinder == b.cylinder && a.head == b.head && a.sector == b.sector;
}

// Lets gtest print a failing address as (cylinder, head, sector).
static void PrintTo(const ChsAddress &chs, std::ostream *out)
{
    *out << "(" << chs.cylinder << ", " << chs.head << ", " << chs.sector << ")";
}

namespace kelmortest {
namespace {

using ConversionTest = BackendTest;

// Drive C: and disk 1 share the 255/63 geometry, so LOG1 on C: and ABS on disk 1 agree.
struct RoundTrip {
    uint32_t rba;
    ChsAddress chs;
};
// One cylinder is 255·63 = 16065 sectors, and rba = (c·255 + h)·63 + s − 1. For example,
// 16065·1000 + 63·7 + 4 gives cylinder 1000, head 7, sector 5.
const RoundTrip kRoundTrips[] = {
    {0, {0, 0, 1}},
    {62, {0, 0, 63}},
    {63, {0, 1, 1}},
    {16064, {0, 254, 63}},
    {16065, {1, 0, 1}},
    {16065 * 1000 + 63 * 7 + 4, {1000, 7, 5}},
};

// LOG1 counts from the start of C: and reports hidden = 63, while ABS counts from the start of
// disk 1. With equal geometry both give the same numbers for the same RBA.
TEST_P(ConversionTest, Log1AndAbsConvertBothWays)
{
    for (const RoundTrip &trip : kRoundTrips) {
        SCOPED_TRACE(trip.rba);
        ChsAddress chs{};
        uint32_t hidden = 0;
        ASSERT_EQ(LOG1_RBAToGeometry(kDriveC, trip.rba, &chs, &hidden), 0u);
        EXPECT_EQ(chs, trip.chs);
        EXPECT_EQ(hidden, kHiddenSectorsC);
        ASSERT_EQ(ABS_RBAToGeometry(kDisk1, trip.rba, &chs), 0u);
        EXPECT_EQ(chs, trip.chs);

        // rba is preset to 1 so that a call which leaves it untouched cannot pass the rba 0 case.
        uint32_t rba = 1;
        ASSERT_EQ(LOG1_GeometryToRBA(kDriveC, &trip.chs, &rba, &hidden), 0u);
        EXPECT_EQ(rba, trip.rba);
        EXPECT_EQ(hidden, kHiddenSectorsC);
        ASSERT_EQ(ABS_GeometryToRBA(kDisk1, &trip.chs, &rba), 0u);
        EXPECT_EQ(rba, trip.rba);
    }
}

// LOG2 counts CHS from the start of the disk. Drive RBA 0 is disk sector 63, which is (0, 1, 1),
// and drive RBA 16065 − 63 is disk sector 16065, which is (1, 0, 1).
TEST_P(ConversionTest, Log2CountsChsFromTheStartOfTheDisk)
{
    ChsAddress chs{};
    uint32_t hidden = 0;
    ASSERT_EQ(LOG2_RBAToGeometry(kDriveC, 0, &chs, &hidden), 0u);
    EXPECT_EQ(chs, (ChsAddress{0, 1, 1}));
    EXPECT_EQ(hidden, kHiddenSectorsC);

    uint32_t rba = 1;
    const ChsAddress driveStart{0, 1, 1};
    ASSERT_EQ(LOG2_GeometryToRBA(kDriveC, &driveStart, &rba, &hidden), 0u);
    EXPECT_EQ(rba, 0u);

    ASSERT_EQ(LOG2_RBAToGeometry(kDriveC, 16065 - 63, &chs, &hidden), 0u);
    EXPECT_EQ(chs, (ChsAddress{1, 0, 1}));
}

// (0, 0, 1) is disk sector 0, which is drive RBA −63. That wraps to 2^32 − 63 = 4294967233 instead
// of failing.
TEST_P(ConversionTest, Log2ChsInFrontOfTheDriveWrapsWithoutError)
{
    const ChsAddress diskStart{0, 0, 1};
    uint32_t rba = 0;
    uint32_t hidden = 0;
    ASSERT_EQ(LOG2_GeometryToRBA(kDriveC, &diskStart, &rba, &hidden), 0u);
    EXPECT_EQ(rba, 4294967296u - 63u);
}

// Sector 0 gives (0·255 + 0)·63 + 0 − 1 = −1, which wraps to 4294967295 on both LOG1 and ABS.
TEST_P(ConversionTest, SectorZeroWrapsToTheLargestRba)
{
    const ChsAddress zero{0, 0, 0};
    uint32_t rba = 0;
    uint32_t hidden = 0;
    ASSERT_EQ(LOG1_GeometryToRBA(kDriveC, &zero, &rba, &hidden), 0u);
    EXPECT_EQ(rba, 4294967295u);
    rba = 0;
    ASSERT_EQ(ABS_GeometryToRBA(kDisk1, &zero, &rba), 0u);
    EXPECT_EQ(rba, 4294967295u);
}

// No range checks apply: (0, 255, 1) gives 255·63 = 16065. For the last case, 300000·16065 =
// 4,819,500,000, and minus 2^32 (4,294,967,296) that leaves 524,532,704.
TEST_P(ConversionTest, AddressesOutsideTheGeometryEnterTheFormulaUnchanged)
{
    struct Case {
        ChsAddress chs;
        uint32_t rba;
    };
    const Case cases[] = {
        {{0, 255, 1}, 16065},     // head = heads: lands on the next cylinder
        {{0, 0, 64}, 63},         // sector above the track: lands on the next head
        {{300000, 0, 1}, 524532704},  // 300000 x 16065 wraps modulo 2^32
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rba);
        uint32_t rba = 0;
        uint32_t hidden = 0;
        ASSERT_EQ(LOG1_GeometryToRBA(kDriveC, &c.chs, &rba, &hidden), 0u);
        EXPECT_EQ(rba, c.rba);
        ASSERT_EQ(ABS_GeometryToRBA(kDisk1, &c.chs, &rba), 0u);
        EXPECT_EQ(rba, c.rba);
    }
    // Far beyond the end of the disk: a cylinder beyond the last one, not an error.
    ChsAddress chs{};
    // 4294967295 = 267349·16065 + 5610, and 5610 = 89·63 + 3. That gives cylinder 267349, head 89,
    // sector 3 + 1 = 4.
    ASSERT_EQ(ABS_RBAToGeometry(kDisk1, 4294967295u, &chs), 0u);
    EXPECT_EQ(chs, (ChsAddress{267349, 89, 4}));
}

// All six conversions return 15 for a missing drive or disk, and none leaves a handle open.
TEST_P(ConversionTest, MissingDriveOrDiskReturnsTheOpenCode)
{
    const uint32_t handlesBefore = MachineTestOpenHandleCount();
    ChsAddress chs{};
    const ChsAddress anyChs{0, 0, 1};
    uint32_t rba = 0;
    uint32_t hidden = 0;
    EXPECT_EQ(LOG1_RBAToGeometry(kMissingDrive, 0, &chs, &hidden), 15u);
    EXPECT_EQ(LOG2_RBAToGeometry(kMissingDrive, 0, &chs, &hidden), 15u);
    EXPECT_EQ(ABS_RBAToGeometry(kMissingDisk, 0, &chs), 15u);
    EXPECT_EQ(LOG1_GeometryToRBA(kMissingDrive, &anyChs, &rba, &hidden), 15u);
    EXPECT_EQ(LOG2_GeometryToRBA(kMissingDrive, &anyChs, &rba, &hidden), 15u);
    EXPECT_EQ(ABS_GeometryToRBA(kMissingDisk, &anyChs, &rba), 15u);
    EXPECT_EQ(MachineTestOpenHandleCount(), handlesBefore);
}

// Each of the three conversions makes exactly one recorded device call, and every call has
// function 0x63. No other device call, such as a lock, appears.
TEST_P(ConversionTest, ConversionsNeitherLockNorKeepHandles)
{
    const uint32_t handlesBefore = MachineTestOpenHandleCount();
    MachineTestStartRecording();
    ChsAddress chs{};
    uint32_t rba = 0;
    uint32_t hidden = 0;
    ASSERT_EQ(LOG1_RBAToGeometry(kDriveC, 5, &chs, &hidden), 0u);
    // Feeds LOG1's CHS into LOG2, which counts from a different origin. Only its return code and
    // the calls it makes matter here.
    ASSERT_EQ(LOG2_GeometryToRBA(kDriveC, &chs, &rba, &hidden), 0u);
    ASSERT_EQ(ABS_RBAToGeometry(kDisk1, 5, &chs), 0u);
    for (const RecordedDeviceCall &call : MachineTestRecordedCalls())
        EXPECT_EQ(call.function, 0x63u) << "category " << call.category;
    EXPECT_EQ(MachineTestRecordedCalls().size(), 3u);
    EXPECT_EQ(MachineTestOpenHandleCount(), handlesBefore);
}

// Each conversion test runs once per backend.
INSTANTIATE_TEST_SUITE_P(Backends, ConversionTest,
                         testing::Values(Backend::ImageFile, Backend::DemoMachine, Backend::LoopDevice),
                         BackendName);

}  // namespace
}  // namespace kelmortest
