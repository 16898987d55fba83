// SPDX-License-Identifier: Apache-2.0
// An I/O error on any sector of a run, through every method and both directions: the
// call answers the error, what came before the failing track is complete, and nothing
// from the failing track on is touched, in the caller's buffer or on the disk.
#include <gtest/gtest.h>

#include <algorithm>

#include "kelmor_access_methods.h"
#include "backend_fixture.h"
#include "machine_testing.h"

namespace kelmortest {
namespace {

using FaultMatrixTest = BackendTest;

constexpr unsigned char kUntouched = 0xA5;
constexpr APIRET kInjected = 30;
// Three tracks of disk 1 (63 sectors each) in every method's addressing, since drive C:
// starts on a track boundary: the end of one, a whole one, the start of the next.
constexpr uint32_t kRunStart = 60;
constexpr uint32_t kRunCount = 71;
// Sectors around the run that no call may reach: guard bytes of the read buffer, and
// neighbours on the disk.
constexpr uint32_t kMargin = 4;

enum class Direction { Read, Write };

struct FaultCase {
    const AccessMethod &method;
    Direction direction;
    uint32_t faultSector;     // in the method's addressing
    uint32_t movedSectors;    // from the run's start, complete before the fault
};

// Method 2 moves its byte range in one transfer: an error anywhere in it moves nothing.
const FaultCase kCases[] = {
    {kLog1, Direction::Read, 61, 0},  {kLog1, Direction::Read, 100, 3},  {kLog1, Direction::Read, 128, 66},
    {kLog1, Direction::Write, 61, 0}, {kLog1, Direction::Write, 100, 3}, {kLog1, Direction::Write, 128, 66},
    {kAbs, Direction::Read, 62, 0},   {kAbs, Direction::Read, 63, 3},    {kAbs, Direction::Read, 130, 66},
    {kAbs, Direction::Write, 60, 0},  {kAbs, Direction::Write, 125, 3},  {kAbs, Direction::Write, 126, 66},
    {kLog2, Direction::Read, 60, 0},  {kLog2, Direction::Read, 95, 0},   {kLog2, Direction::Read, 130, 0},
    {kLog2, Direction::Write, 60, 0}, {kLog2, Direction::Write, 95, 0},  {kLog2, Direction::Write, 130, 0},
};

Bytes Slice(const Bytes &bytes, uint32_t firstSector, uint32_t sectors)
{
    const auto begin = bytes.begin() + firstSector * kSectorSize;
    return Bytes(begin, begin + sectors * kSectorSize);
}

TEST_P(FaultMatrixTest, ErrorStopsTheRunAtItsTrack)
{
    for (const FaultCase &c : kCases) {
        const AccessMethod &m = c.method;
        SCOPED_TRACE(testing::Message() << m.name << (c.direction == Direction::Read ? " read" : " write")
                                        << ", error on sector " << c.faultSector);
        // Known contents on the disk, run and margins, different for every case.
        const uint32_t seed = static_cast<uint32_t>(&c - kCases);
        const uint32_t first = kRunStart - kMargin;
        const uint32_t span = kRunCount + 2 * kMargin;
        const Bytes old = Pattern(span, seed);
        ASSERT_EQ(m.write(m.device, first, span, old.data()), 0u);

        MachineTestInjectError(m.device, c.faultSector, kInjected);
        const Bytes written = Pattern(kRunCount, seed + 100);
        if (c.direction == Direction::Read) {
            Bytes buffer(span * kSectorSize, kUntouched);
            EXPECT_EQ(m.read(m.device, kRunStart, kRunCount, buffer.data() + kMargin * kSectorSize), kInjected);
            Bytes expected(span * kSectorSize, kUntouched);
            std::copy_n(old.begin() + kMargin * kSectorSize, c.movedSectors * kSectorSize,
                        expected.begin() + kMargin * kSectorSize);
            EXPECT_TRUE(buffer == expected) << "buffer differs from sector "
                << std::mismatch(buffer.begin(), buffer.end(), expected.begin()).first - buffer.begin();
        } else {
            EXPECT_EQ(m.write(m.device, kRunStart, kRunCount, written.data()), kInjected);
        }
        MachineTestClearHooks();

        Bytes expectedDisk = old;
        if (c.direction == Direction::Write)
            std::copy_n(written.begin(), c.movedSectors * kSectorSize, expectedDisk.begin() + kMargin * kSectorSize);
        const Bytes disk = DiskSectors(m.diskSector + first, span);
        for (uint32_t s = 0; s < span; ++s)
            EXPECT_TRUE(Slice(disk, s, 1) == Slice(expectedDisk, s, 1)) << "disk sector " << first + s << " of the method";
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, FaultMatrixTest,
                         testing::Values(Backend::ImageFile, Backend::DemoMachine, Backend::LoopDevice),
                         BackendName);

}  // namespace
}  // namespace kelmortest
