// SPDX-License-Identifier: Apache-2.0
// The one table from access method to Kelmor's functions, on the demo machine: which
// device each method names, that unknown methods reach no library call, and that the
// conversions of each method are wired to a pair that undo each other.
#include <gtest/gtest.h>

#include <vector>

#include "access_methods.h"
#include "doscalls.h"
#include "machine.h"
#include "machine_testing.h"

namespace {

class AccessMethodsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Resets first so that disks or state left by an earlier test cannot change what this test
        // sees; the test stops if attaching the demo disks returns anything but 0.
        MachineReset();
        ASSERT_EQ(MachineAttachDemoDisks(0), 0u);
    }
    // Resets again so that the disks attached in SetUp do not reach the next test.
    void TearDown() override { MachineReset(); }
};

TEST_F(AccessMethodsTest, EachMethodNamesItsDevice)
{
    struct Case {
        int32_t method;
        uint32_t drive;
        char expected;
    };
    // Logical methods name a drive by letter, counting drive numbers from 1 (1 gives 'A', 3 gives
    // 'C', 26 gives 'Z'); the physical track method names a disk by its digit.
    const Case cases[] = {
        {kMethodTrackLogical, 3, 'C'},
        {kMethodBytesLogical, 1, 'A'},
        {kMethodBytesLogical, 26, 'Z'},
        {kMethodTrackPhysical, 1, '1'},
        {kMethodTrackPhysical, 2, '2'},
    };
    for (const Case &c : cases) {
        const AccessMethodCalls *calls = CallsOfMethod(c.method);
        // ASSERT ends the test at the first method without a table entry, so deviceName is never
        // called through a null pointer.
        ASSERT_NE(calls, nullptr) << "method " << c.method;
        EXPECT_EQ(calls->deviceName(c.drive), c.expected) << "method " << c.method << ", drive " << c.drive;
    }
}

TEST_F(AccessMethodsTest, UnknownMethodsReachNoLibraryCall)
{
    // None of these values is expected to be in the table; each must give ERROR_INVALID_PARAMETER
    // from both the read and the write.
    for (int32_t method : {0, 4, -1, 111}) {
        EXPECT_EQ(CallsOfMethod(method), nullptr) << "method " << method;
        // The 0x5A fill lets the check after the calls show that neither the failed read nor the
        // failed write touched the buffer.
        std::vector<unsigned char> buffer(512, 0x5A);
        EXPECT_EQ(ReadRunFromDisk(3, 0, 1, method, buffer.data()), static_cast<uint32_t>(ERROR_INVALID_PARAMETER));
        EXPECT_EQ(WriteRunToDisk(3, 0, 1, method, buffer.data()), static_cast<uint32_t>(ERROR_INVALID_PARAMETER));
        EXPECT_EQ(buffer, std::vector<unsigned char>(512, 0x5A)) << "method " << method;
    }
}

TEST_F(AccessMethodsTest, ConversionsOfEachMethodUndoEachOther)
{
    // A sentinel: if hidden still holds it after a call, that conversion did not write a
    // hidden-sector count.
    constexpr uint32_t kUntouched = 0xDEADBEEF;
    struct Case {
        int32_t method;
        char device;
        bool hasHiddenSectors;
    };
    const Case cases[] = {
        {kMethodTrackLogical, 'C', true},
        {kMethodBytesLogical, 'C', true},
        {kMethodTrackPhysical, '1', false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.method);
        const AccessMethodCalls *calls = CallsOfMethod(c.method);
        ASSERT_NE(calls, nullptr);
        // Each address goes to CHS and back and must come back unchanged; 62 and 63 are
        // neighbours, and 0, 1 and 1000 cover the start and a later address.
        for (uint32_t rba : {0u, 1u, 62u, 63u, 1000u}) {
            ChsAddress chs{};
            uint32_t hidden = kUntouched;
            ASSERT_EQ(calls->sectorToChs(c.device, rba, &chs, &hidden), 0u) << "rba " << rba;
            // The logical methods report hidden sectors and the physical one leaves the
            // out-parameter alone; hidden is reset before the second call so that each conversion
            // is checked on its own.
            EXPECT_EQ(hidden != kUntouched, c.hasHiddenSectors);
            uint32_t back = 0;
            hidden = kUntouched;
            ASSERT_EQ(calls->chsToSector(c.device, &chs, &back, &hidden), 0u) << "rba " << rba;
            EXPECT_EQ(back, rba);
            EXPECT_EQ(hidden != kUntouched, c.hasHiddenSectors);
        }
    }
}

}  // namespace
