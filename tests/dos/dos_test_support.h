// SPDX-License-Identifier: Apache-2.0
// Shared pieces of the disk service tests: a fixture that starts and ends with an empty
// machine, and short forms of the calls the tests make again and again.
#ifndef TARVIN_DOS_TEST_SUPPORT_H
#define TARVIN_DOS_TEST_SUPPORT_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "disk_images.h"
#include "doscalls.h"
#include "machine.h"
#include "machine_testing.h"

namespace dostest {

constexpr ULONG kReadMode = 0x8020;   // direct access, read-only, deny write
constexpr ULONG kWriteMode = 0x8011;  // direct access, write-only, deny read and write
constexpr ULONG kQueryMode = 0x8040;  // direct access, read-only, deny none

class MachineTest : public ::testing::Test {
protected:
    void SetUp() override { MachineReset(); }
    void TearDown() override
    {
        EXPECT_EQ(MachineTestOpenHandleCount(), 0u) << "a handle was left open";
        MachineReset();
    }
    testimg::TempDir dir;
};

// Every device the machine lists, in its order.
std::vector<MachineDevice> ListDevices();
// "C:63+64197 D:64323+32067 1:0+96390" style summary of drives and disks.
std::string DeviceSummary();

APIRET Open(const char *name, ULONG mode, HFILE *handle);
APIRET OpenDisk(char digit, HFILE *handle);
void CloseDisk(HFILE handle);

APIRET Ioctl(HFILE handle, ULONG category, ULONG function, void *data, ULONG dataLength,
             void *params = nullptr, ULONG paramLength = 0);

// A track layout packet naming sectors `first`+1 .. `first`+`count` of (cylinder, head),
// with a table of `tableSize` entries.
std::vector<unsigned char> TrackPacket(uint16_t cylinder, uint16_t head, uint16_t first, uint16_t count,
                                       uint16_t tableSize);

// A forked child that runs `hold` (opening or locking something), reports its result,
// and keeps what it holds until this goes, as another program would.
class HeldInAnotherProcess {
public:
    explicit HeldInAnotherProcess(APIRET (*hold)(const std::string &image), const std::string &image);
    ~HeldInAnotherProcess();
    HeldInAnotherProcess(const HeldInAnotherProcess &) = delete;
    HeldInAnotherProcess &operator=(const HeldInAnotherProcess &) = delete;
    APIRET result() const { return result_; }

private:
    pid_t child_ = -1;
    int release_ = -1;
    APIRET result_ = 0xFF;
};

uint16_t Le16(const unsigned char *p);
uint32_t Le32(const unsigned char *p);

}  // namespace dostest

#endif
