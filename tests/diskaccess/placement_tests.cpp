// SPDX-License-Identifier: Apache-2.0
// What a write changes and what a read returns, the same through all three methods.
#include <gtest/gtest.h>

#include <algorithm>

#include "kelmor_access_methods.h"
#include "backend_fixture.h"
#include "kelmor.h"

namespace kelmortest {
namespace {

using PlacementTest = BackendTest;

constexpr unsigned char kGuard = 0x5A;

// Sector N of drive C: sits between sectors whose contents must survive; the buffer
// holds a further sector of guard bytes that must not reach the disk.
TEST_P(PlacementTest, WriteChangesExactlyItsSectors)
{
    const uint32_t rbas[] = {1000, 1062, 16063};  // mid-track, last of a track, last of a cylinder
    unsigned seed = 10;
    for (const AccessMethod &method : kAllMethods) {
        SCOPED_TRACE(method.name);
        for (uint32_t rba : rbas) {
            SCOPED_TRACE(rba);
            const uint32_t disk = kHiddenSectorsC + rba;
            const uint32_t target = disk - method.diskSector;
            const Bytes before = DiskSectors(disk - 1, 4);
            Bytes buffer = Pattern(2, seed++);
            std::fill(buffer.begin() + kSectorSize, buffer.end(), kGuard);
            ASSERT_EQ(method.write(method.device, target, 1, buffer.data()), 0u);

            const Bytes after = DiskSectors(disk - 1, 4);
            EXPECT_TRUE(std::equal(after.begin(), after.begin() + kSectorSize, before.begin()));
            EXPECT_TRUE(std::equal(after.begin() + kSectorSize, after.begin() + 2 * kSectorSize, buffer.begin()));
            EXPECT_TRUE(std::equal(after.begin() + 2 * kSectorSize, after.end(), before.begin() + 2 * kSectorSize));
        }
    }
}

// LOG1 and LOG2 on C: at RBA r and ABS on disk 1 at r + hidden sectors are one sector.
TEST_P(PlacementTest, AllMethodsReadTheSameSectors)
{
    const Bytes seeded = Pattern(16, 20);
    ASSERT_EQ(kLog2.write(kDriveC, 1050, 16, seeded.data()), 0u);
    struct Run {
        uint32_t rba, count;
    };
    for (const Run &run : {Run{0, 2}, Run{1050, 16}, Run{1058, 3}, Run{16060, 8}}) {
        SCOPED_TRACE(run.rba);
        const Bytes expected = DiskSectors(kHiddenSectorsC + run.rba, run.count);
        for (const AccessMethod &method : kAllMethods) {
            SCOPED_TRACE(method.name);
            const uint32_t rba = kHiddenSectorsC + run.rba - method.diskSector;
            Bytes buffer(run.count * kSectorSize + kSectorSize, kGuard);
            ASSERT_EQ(method.read(method.device, rba, run.count, buffer.data()), 0u);
            EXPECT_TRUE(std::equal(expected.begin(), expected.end(), buffer.begin()));
            EXPECT_EQ(Bytes(buffer.end() - kSectorSize, buffer.end()), Bytes(kSectorSize, kGuard));
        }
    }
    const Bytes seededBack = DiskSectors(kHiddenSectorsC + 1050, 16);
    EXPECT_EQ(seededBack, seeded);
}

INSTANTIATE_TEST_SUITE_P(Backends, PlacementTest,
                         testing::Values(Backend::ImageFile, Backend::DemoMachine, Backend::LoopDevice),
                         BackendName);

}  // namespace
}  // namespace kelmortest
