// SPDX-License-Identifier: Apache-2.0
// The built-in demo machine: its layout, and real FAT volumes on it.
#include <algorithm>
#include <cstring>

#include "dos_test_support.h"

namespace {

using namespace dostest;
using Bytes = std::vector<unsigned char>;

class DemoMachine : public MachineTest {
protected:
    // Reads `count` sectors from `sector` on a drive through a read-mode open. The offset is
    // computed as uint32_t and passed as LONG, so it must stay below 2^31. Failures are reported
    // by EXPECT, and the buffer comes back zero-filled where nothing was read.
    Bytes ReadDrive(const char *name, uint32_t sector, uint32_t count)
    {
        HFILE h = 0;
        ULONG position = 0, moved = 0;
        Bytes data(count * 512);
        EXPECT_EQ(Open(name, kReadMode, &h), 0u);
        EXPECT_EQ(DosSetFilePtr(h, LONG(sector * 512), FILE_BEGIN, &position), 0u);
        EXPECT_EQ(DosRead(h, data.data(), ULONG(data.size()), &moved), 0u);
        DosClose(h);
        return data;
    }
};

TEST_F(DemoMachine, TwoDisksAndAFloppy)
{
    ASSERT_EQ(MachineAttachDemoDisks(0), 0u);
    // Each entry reads name:start+count in sectors.
    EXPECT_EQ(DeviceSummary(), "A:0+2880 C:63+2088387 D:63+40257 E:2088513+2088387 1:0+4176900 2:0+40320");
    const auto devices = ListDevices();
    // 4176900 sectors × 512 = 2,138,572,800 bytes, which stays under 2^31 = 2,147,483,648.
    EXPECT_LT(devices[4].sectorCount * 512, 1ull << 31) << "all of disk 1 is reachable by a 32-bit position";
    EXPECT_EQ(devices[1].disk, 1u);
    EXPECT_EQ(devices[2].disk, 2u);
    // E: lies at 63 + 2088387 + 63 = 2088513, so hidden sectors equal its absolute start on disk
    // 1.
    EXPECT_EQ(devices[3].hiddenSectors, 2088513u);
    EXPECT_EQ(devices[4].heads, 255u);
    EXPECT_EQ(devices[4].sectorsPerTrack, 63u);
    // 4176900 / (255 × 63 = 16065) = 260 whole cylinders.
    EXPECT_EQ(devices[4].cylinders, 260u);
    // 40320 = 16 × 63 × 40, so the small disk gets 16 heads.
    EXPECT_EQ(devices[5].heads, 16u);
    EXPECT_EQ(devices[5].sectorsPerTrack, 63u);
    EXPECT_EQ(devices[0].readOnly, 0u);
}

TEST_F(DemoMachine, RootDirectoryOfCHoldsTheGermanReadMe)
{
    ASSERT_EQ(MachineAttachDemoDisks(0), 0u);
    const Bytes boot = ReadDrive("C:", 0, 1);
    ASSERT_EQ(boot[510], 0x55);
    ASSERT_EQ(boot[511], 0xAA);
    // The boot sector is read at these offsets: 54 is the FAT type string, 13 sectors per cluster,
    // 22 sectors per FAT, and 17 root entries.
    EXPECT_EQ(std::string(boot.begin() + 54, boot.begin() + 62), "FAT16   ");
    const uint32_t sectorsPerCluster = boot[13];
    const uint32_t sectorsPerFat = Le16(&boot[22]);
    // The root's start assumes one reserved sector and two FATs; the counts at offsets 14 and 16
    // are not read.
    const uint32_t rootStart = 1 + 2 * sectorsPerFat;
    // Root entries are 32 bytes each, so 512 entries take 32 sectors.
    const uint32_t rootSectors = Le16(&boot[17]) * 32 / 512;

    const Bytes root = ReadDrive("C:", rootStart, rootSectors);
    // Byte 11 of an entry is its attribute byte.
    EXPECT_EQ(root[11], 0x08) << "the first entry is the volume label";
    const unsigned char *entry = nullptr;
    // Scans each 32-byte entry for the space-padded 8.3 name without a dot; if several match, the
    // last one wins.
    for (size_t at = 0; at < root.size(); at += 32)
        if (std::memcmp(&root[at], "LIESMICHTXT", 11) == 0)
            entry = &root[at];
    ASSERT_NE(entry, nullptr);

    // Offset 26 holds the first cluster and offset 28 the file size. Data begins right after the
    // root with cluster 2, so cluster 2 maps to rootStart + rootSectors.
    const uint32_t cluster = Le16(entry + 26), size = Le32(entry + 28);
    const Bytes text = ReadDrive("C:", rootStart + rootSectors + (cluster - 2) * sectorsPerCluster, 1);
    ASSERT_GT(size, 0u);
    // Only one sector is read, so the file must fit in 512 bytes.
    ASSERT_LE(size, 512u);
    const std::string content(text.begin(), text.begin() + size);
    EXPECT_EQ(content.rfind("Willkommen bei Tarvin!", 0), 0u);
    EXPECT_NE(content.find("k\x94nnen"), std::string::npos) << "umlauts in code page 437";
}

// The sector written as E:'s first sector must come back through disk 1's track read. With 255 ×
// 63 geometry, 130 × 16065 + 1 × 63 = 2088513 is E:'s start.
TEST_F(DemoMachine, WritesStayOnTheDemoDisk)
{
    ASSERT_EQ(MachineAttachDemoDisks(0), 0u);
    HFILE h = 0;
    ULONG moved = 0;
    Bytes sector(512, 0xA5);
    ASSERT_EQ(Open("E:", kWriteMode, &h), 0u);
    ASSERT_EQ(DosWrite(h, sector.data(), 512, &moved), 0u);
    DosClose(h);

    HFILE disk = 0;
    ASSERT_EQ(OpenDisk('1', &disk), 0u);
    // E: starts at cylinder 130, head 1, sector 1.
    auto packet = TrackPacket(130, 1, 0, 1, 63);
    // The buffer holds a single sector, the first of the track read.
    Bytes back(512);
    ASSERT_EQ(Ioctl(disk, IOCTL_PHYSICALDISK, PDSK_READPHYSTRACK, back.data(), 512, packet.data(),
                    ULONG(packet.size())),
              0u);
    EXPECT_EQ(back, sector);
    CloseDisk(disk);
}

}  // namespace
