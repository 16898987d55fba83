// SPDX-License-Identifier: Apache-2.0
#include "backend_fixture.h"

#include "kelmor.h"
#include "machine.h"
#include "machine_testing.h"

namespace kelmortest {

// Gives the suffix gtest appends to each instantiated test name. "Unknown" is returned only for a
// value outside the three enumerators.
std::string BackendName(const testing::TestParamInfo<Backend> &info)
{
    switch (info.param) {
    case Backend::ImageFile: return "ImageFile";
    case Backend::DemoMachine: return "DemoMachine";
    case Backend::LoopDevice: return "LoopDevice";
    }
    return "Unknown";
}

// The machine is reset and the hooks are cleared first, so no state from an earlier test carries
// over. The demo machine needs no image. The other two backends build the standard disk in the
// temp dir, and the loop backend skips the test when no loop device can be attached.
void BackendTest::SetUp()
{
    MachineReset();
    MachineTestClearHooks();
    if (GetParam() == Backend::DemoMachine) {
        ASSERT_EQ(MachineAttachDemoDisks(0), 0u);
        return;
    }
    // image_ stays empty for the demo machine, and DiskSectors uses that to choose between reading
    // the file and reading through the machine.
    image_ = dir_.file("disk.img");
    testimg::MakeStandardDisk(image_);
    if (GetParam() == Backend::LoopDevice) {
        std::string whyNot;
        loop_ = LoopDevice::Attach(image_, &whyNot);
        if (!loop_)
            GTEST_SKIP() << whyNot;
    }
    ASSERT_TRUE(Reattach(0));
}

// The loop device is released last, after the machine has been reset.
void BackendTest::TearDown()
{
    MachineTestClearHooks();
    MachineReset();
    loop_.reset();
}

bool BackendTest::Reattach(uint32_t flags)
{
    MachineReset();
    if (GetParam() == Backend::DemoMachine) {
        const uint32_t rc = MachineAttachDemoDisks(flags);
        EXPECT_EQ(rc, 0u) << "demo machine";
        return rc == 0;
    }
    // A loop device, when present, takes precedence over the image, so the machine sees the block
    // device even though both hold the same bytes.
    const std::string &path = loop_ ? loop_->path() : image_;
    uint32_t rc = MachineAttachDisk(path.c_str(), flags);
    EXPECT_EQ(rc, 0u) << path;
    return rc == 0;
}

// Scans every device, and the last one whose name matches wins. If none matches, found stays
// zeroed, the EXPECT fails and 0 is returned.
uint32_t BackendTest::SectorCount(char device) const
{
    MachineDevice found{};
    for (uint32_t i = 0; i < MachineDeviceCount(); ++i) {
        MachineDevice d{};
        if (MachineQueryDevice(i, &d) == 0 && d.name == device)
            found = d;
    }
    EXPECT_EQ(found.name, device) << "no such device on this machine";
    return static_cast<uint32_t>(found.sectorCount);
}

Bytes BackendTest::DiskSectors(uint32_t sector, uint32_t count) const
{
    // The sector and count are widened to 64 bits before multiplying, so large offsets cannot wrap
    // in 32 bits.
    if (!image_.empty())
        return testimg::ReadFileBytes(image_, uint64_t{sector} * kSectorSize, uint64_t{count} * kSectorSize);
    Bytes bytes(count * kSectorSize);
    EXPECT_EQ(ABS_ReadSectors(kDisk1, sector, count, bytes.data(), 0), 0u);
    return bytes;
}

// Byte i is (7i + 13·(i / kSectorSize) + 101·seed + 1) mod 256. For example, seed 0 gives bytes 1,
// 8, 15…, while seed 1 starts at 102.
Bytes Pattern(uint32_t sectors, unsigned seed)
{
    Bytes bytes(sectors * kSectorSize);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<unsigned char>((i * 7 + i / kSectorSize * 13 + seed * 101 + 1) & 0xFF);
    return bytes;
}

}  // namespace kelmortest
