// SPDX-License-Identifier: Apache-2.0
// Access method 2: drive C: as one run of bytes.
#include <gtest/gtest.h>

#include "backend_fixture.h"
#include "kelmor.h"
#include "machine_testing.h"

namespace kelmortest {
namespace {

using ByteAccessTest = BackendTest;

// A fill byte that lets a test tell bytes a call never wrote from bytes it did.
constexpr unsigned char kUntouched = 0xA5;

// Byte offset 0 of LOG2 is C:'s first sector, which lies kHiddenSectorsC (63) sectors into disk 1,
// hence the comparison with DiskSectors(63, 2).
TEST_P(ByteAccessTest, ReadsFromTheFirstByteOfTheDrive)
{
    Bytes buffer(2 * kSectorSize, kUntouched);
    ASSERT_EQ(LOG2_ReadBytes(kDriveC, 0, 2 * kSectorSize, buffer.data()), 0u);
    EXPECT_EQ(buffer, DiskSectors(kHiddenSectorsC, 2));
    // Not sector aligned: the byte range is taken as it is.
    Bytes middle(100);
    ASSERT_EQ(LOG2_ReadBytes(kDriveC, 300, 100, middle.data()), 0u);
    // Drive bytes 300 to 399 must equal bytes 300 to 399 of the two-sector read above.
    EXPECT_TRUE(std::equal(middle.begin(), middle.end(), buffer.begin() + 300));
}

// A zero count still resolves the drive. C: gives 0 without touching the buffer, a missing drive
// gives 15, and neither leaves a handle open.
TEST_P(ByteAccessTest, CountZeroOpensAndReturnsTheEmptyTransfer)
{
    const uint32_t handlesBefore = MachineTestOpenHandleCount();
    Bytes buffer(16, kUntouched);
    EXPECT_EQ(LOG2_ReadBytes(kDriveC, 0, 0, buffer.data()), 0u);
    EXPECT_EQ(LOG2_WriteBytes(kDriveC, 0, 0, buffer.data()), 0u);
    EXPECT_EQ(buffer, Bytes(16, kUntouched));
    EXPECT_EQ(LOG2_ReadBytes(kMissingDrive, 0, 0, buffer.data()), 15u);
    EXPECT_EQ(MachineTestOpenHandleCount(), handlesBefore);
}

// end is C:'s size in bytes. The three cases start one sector before the end and run one sector
// over, start exactly at the end, and cover the last byte plus one beyond. Each must return 27 and
// move nothing.
TEST_P(ByteAccessTest, RangePastTheEndMovesNothing)
{
    const uint32_t end = SectorCount(kDriveC) * kSectorSize;
    const Bytes tail = DiskSectors(kHiddenSectorsC + SectorCount(kDriveC) - 1, 1);
    struct Case {
        uint32_t offset, count;
    };
    for (const Case &c : {Case{end - kSectorSize, 2 * kSectorSize}, Case{end, kSectorSize}, Case{end - 1, 2}}) {
        SCOPED_TRACE(c.offset);
        Bytes buffer(c.count, kUntouched);
        EXPECT_EQ(LOG2_ReadBytes(kDriveC, c.offset, c.count, buffer.data()), 27u);
        EXPECT_EQ(buffer, Bytes(c.count, kUntouched));
        // Two sectors cover the largest count among the cases, 2·kSectorSize.
        const Bytes pattern = Pattern(2, 4);
        EXPECT_EQ(LOG2_WriteBytes(kDriveC, c.offset, c.count, pattern.data()), 27u);
    }
    // The last sector of C: on the disk is unchanged, and a read of exactly that last sector still
    // succeeds, so the limit is exact.
    EXPECT_EQ(DiskSectors(kHiddenSectorsC + SectorCount(kDriveC) - 1, 1), tail);
    Bytes last(kSectorSize);
    EXPECT_EQ(LOG2_ReadBytes(kDriveC, end - kSectorSize, kSectorSize, last.data()), 0u);
}

// Offsets of 2^31 and more reach the positioning service as negative positions.
TEST_P(ByteAccessTest, OffsetsFrom2GiBAreNegativePositions)
{
    const uint32_t handlesBefore = MachineTestOpenHandleCount();
    // 0x80000000 is 2^31, and 0xFFFFFE00 is the last sector-aligned offset below 2^32. Both are
    // negative as signed 32-bit values.
    for (uint32_t offset : {0x80000000u, 0xFFFFFE00u}) {
        SCOPED_TRACE(offset);
        Bytes buffer(kSectorSize, kUntouched);
        EXPECT_EQ(LOG2_ReadBytes(kDriveC, offset, kSectorSize, buffer.data()), 131u);
        EXPECT_EQ(buffer, Bytes(kSectorSize, kUntouched));
        EXPECT_EQ(LOG2_WriteBytes(kDriveC, offset, kSectorSize, buffer.data()), 131u);
    }
    // The failed positioning gave its handle back: an exclusive write open still works.
    EXPECT_EQ(MachineTestOpenHandleCount(), handlesBefore);
    // Writes the sector's own contents back, so the open is proven without changing the disk.
    const Bytes sector = DiskSectors(kHiddenSectorsC + 5, 1);
    EXPECT_EQ(LOG2_WriteBytes(kDriveC, 5 * kSectorSize, kSectorSize, sector.data()), 0u);
}

TEST_P(ByteAccessTest, FailedTransferReturnsItsCode)
{
    // The injected code must come back unchanged from the transfer: 30 for the read, then 29 for
    // the write.
    MachineTestInjectError(kDriveC, 7, 30);
    Bytes buffer(4 * kSectorSize);
    EXPECT_EQ(LOG2_ReadBytes(kDriveC, 5 * kSectorSize, 4 * kSectorSize, buffer.data()), 30u);
    MachineTestInjectError(kDriveC, 7, 29);
    EXPECT_EQ(LOG2_WriteBytes(kDriveC, 5 * kSectorSize, 4 * kSectorSize, buffer.data()), 29u);
}

// Each test runs once per backend, named by BackendName.
INSTANTIATE_TEST_SUITE_P(Backends, ByteAccessTest,
                         testing::Values(Backend::ImageFile, Backend::DemoMachine, Backend::LoopDevice),
                         BackendName);

}  // namespace
}  // namespace kelmortest
