// SPDX-License-Identifier: Apache-2.0
// Device parameter records (category 8 and 9, function 0x63) and where the geometry in
// them comes from.
#include <cstring>

#include "dos_test_support.h"

namespace {

using namespace dostest;

// Fixture whose two helpers fetch a drive's or a physical disk's parameter record and close the
// handle before returning, so the open-handle check in TearDown still finds none open.
class DeviceParameters : public MachineTest {
protected:
    std::vector<unsigned char> DriveRecord(const char *name)
    {
        // The 0xEE fill shows any byte the call leaves unwritten, so a byte the tests expect to be
        // zero must really have been written as zero.
        std::vector<unsigned char> record(BIOS_PARAMETER_BLOCK_SIZE, 0xEE);
        HFILE h = 0;
        EXPECT_EQ(Open(name, kQueryMode, &h), 0u);
        // The data length is the full record size. One byte less is refused, as the last test
        // shows.
        EXPECT_EQ(Ioctl(h, IOCTL_DISK, DSK_GETDEVICEPARAMS, record.data(), ULONG(record.size())), 0u);
        DosClose(h);
        return record;
    }
    std::vector<unsigned char> DiskRecord(char digit)
    {
        // The physical-disk handle comes from OpenDisk, so it has to be freed through CloseDisk
        // and not DosClose.
        std::vector<unsigned char> record(DEVICE_PARAMETER_BLOCK_SIZE, 0xEE);
        HFILE h = 0;
        EXPECT_EQ(OpenDisk(digit, &h), 0u);
        EXPECT_EQ(Ioctl(h, IOCTL_PHYSICALDISK, PDSK_GETPHYSDEVICEPARAMS, record.data(), ULONG(record.size())), 0u);
        CloseDisk(h);
        return record;
    }
    // One partition with the given CHS bytes zeroed (no usable table geometry) on a disk of `sectors`.
    void AttachDiskWithoutTableGeometry(uint64_t sectors)
    {
        testimg::DiskSpec spec;
        spec.totalSectors = sectors;
        spec.primaries = {{0x07, 1000}};
        // The sector count is part of the file name, so each case of the LBA-assist loop gets a
        // fresh image.
        const std::string path = dir.file("plain" + std::to_string(sectors) + ".img");
        testimg::MakeDiskImage(path, spec);
        // The MBR table starts at byte 446. Entry 0 holds its start CHS at offsets 1 to 3 and its
        // end CHS at offsets 5 to 7, so zeroing both leaves only the LBA fields to go by.
        testimg::WriteFileBytes(path, 446 + 1, {0, 0, 0});
        testimg::WriteFileBytes(path, 446 + 5, {0, 0, 0});
        // A failed ASSERT here returns from this helper only; the calling test goes on.
        ASSERT_EQ(MachineAttachDisk(path.c_str(), 0), 0u);
    }
};

TEST_F(DeviceParameters, DriveRecordIsLaidOutLikeABpbWithGeometryBehind)
{
    testimg::MakeStandardDisk(dir.file("disk.img"));
    ASSERT_EQ(MachineAttachDisk(dir.file("disk.img").c_str(), 0), 0u);
    // This is the boot sector of D:, whose volume starts at sector 64323.
    const auto boot = testimg::ReadFileBytes(dir.file("disk.img"), 64323ull * 512, 512);
    const auto r = DriveRecord("D:");

    EXPECT_EQ(Le16(&r[0]), 512u);
    // The record mirrors the boot sector's BPB from its offset 11, so record byte i equals boot
    // byte i + 11. Record bytes 2 to 12 are boot bytes 13 to 23, and record byte 11 is boot byte
    // 22, the sectors per FAT.
    EXPECT_EQ(0, std::memcmp(&r[2], &boot[13], 11)) << "cluster size, reserved, FATs, root entries, total, media";
    EXPECT_EQ(Le16(&r[8]), 32067u);
    EXPECT_EQ(r[10], 0xF8);
    EXPECT_EQ(Le16(&r[11]), Le16(&boot[22]));
    EXPECT_EQ(Le16(&r[13]), 63u);
    EXPECT_EQ(Le16(&r[15]), 255u);
    // The hidden sectors equal the drive's start sector. The 32-bit total repeats 32067 even
    // though the 16-bit field is already nonzero.
    EXPECT_EQ(Le32(&r[17]), 64323u);
    EXPECT_EQ(Le32(&r[21]), 32067u);
    // The cylinder count is the total divided by 255 × 63: 32067 / 16065 gives 1.
    EXPECT_EQ(Le16(&r[31]), 1u);
    EXPECT_EQ(r[33], 5);          // fixed disk
    EXPECT_EQ(Le16(&r[34]), 1u);  // not removable
    EXPECT_EQ(r[26], 0x06);       // the partition's type byte
    // With the 0xEE fill, these bytes prove the call wrote zeros there.
    for (size_t i : {25, 27, 28, 29, 30, 36, 37, 38, 39, 40, 41})
        EXPECT_EQ(r[i], 0) << "byte " << i;
}

TEST_F(DeviceParameters, LargeDriveHasOnlyThe32BitTotal)
{
    testimg::DiskSpec spec;
    spec.primaries = {{0x06, 70000, true}};
    testimg::MakeDiskImage(dir.file("disk.img"), spec);
    ASSERT_EQ(MachineAttachDisk(dir.file("disk.img").c_str(), 0), 0u);
    const auto r = DriveRecord("c:");
    // 70000 sectors do not fit the 16-bit total, so that field is 0 and only the 32-bit field at
    // 21 holds the size.
    EXPECT_EQ(Le16(&r[8]), 0u);
    EXPECT_EQ(Le32(&r[21]), 70000u);
}

TEST_F(DeviceParameters, DiskRecordCarriesGeometryAndTotalSectors)
{
    testimg::MakeStandardDisk(dir.file("disk.img"));
    ASSERT_EQ(MachineAttachDisk(dir.file("disk.img").c_str(), 0), 0u);
    const auto r = DiskRecord('1');
    // Reading the bytes: 6 cylinders at 2, 255 heads at 4, 63 sectors at 6, and 0x017886 = 96390
    // at 8. 96390 / 16065 is exactly 6. The vector comparison also pins the record length to 16
    // bytes.
    const std::vector<unsigned char> expected = {0, 0, 6, 0, 255, 0, 63, 0, 0x86, 0x78, 0x01, 0, 0, 0, 0, 0};
    EXPECT_EQ(r, expected);  // 6 cylinders, 255 heads, 63 sectors, 96,390 sectors
}

TEST_F(DeviceParameters, FloppyRecordComesFromItsBootSector)
{
    testimg::MakeFloppyImage(dir.file("a.img"));
    ASSERT_EQ(MachineAttachDisk(dir.file("a.img").c_str(), 0), 0u);
    const auto r = DriveRecord("A:");
    EXPECT_EQ(Le16(&r[6]), 224u);
    // The 2880 sectors are 80 cylinders × 2 heads × 18 sectors, all taken from the image's boot
    // sector.
    EXPECT_EQ(Le16(&r[8]), 2880u);
    EXPECT_EQ(r[10], 0xF0);
    EXPECT_EQ(Le16(&r[11]), 9u);
    EXPECT_EQ(Le16(&r[13]), 18u);
    EXPECT_EQ(Le16(&r[15]), 2u);
    EXPECT_EQ(Le32(&r[17]), 0u);
    EXPECT_EQ(Le16(&r[31]), 80u);
    EXPECT_EQ(r[33], 7);  // 1.44 MB
}

TEST_F(DeviceParameters, GeometryFollowsConsistentTableChs)
{
    testimg::DiskSpec spec;
    spec.heads = 16;
    spec.sectorsPerTrack = 32;
    spec.primaries = {{0x06, 100000, true}, {0x01, 5000}};
    spec.logicals = {{0x06, 30000}};
    testimg::MakeDiskImage(dir.file("disk.img"), spec);
    ASSERT_EQ(MachineAttachDisk(dir.file("disk.img").c_str(), 0), 0u);
    const auto r = DiskRecord('1');
    EXPECT_EQ(Le16(&r[4]), 16u);
    EXPECT_EQ(Le16(&r[6]), 32u);
    // The cylinders come from the total over the table's 16 × 32, not from 255 × 63.
    EXPECT_EQ(Le16(&r[2]), Le32(&r[8]) / (16 * 32));
    const auto d = DriveRecord("E:");  // the logical drive
    // The drive record carries the same table geometry, sectors per track at 13 and heads at 15.
    EXPECT_EQ(Le16(&d[13]), 32u);
    EXPECT_EQ(Le16(&d[15]), 16u);
}

TEST_F(DeviceParameters, LbaAssistRuleWithoutTableGeometry)
{
    // With 63 sectors per track, the heads double from 16 until the cylinders fit 1024, and 255 is
    // used past 128. For example, 1032193 is one sector over 16 × 63 × 1024, so it gets 32 heads
    // and 1032193 / 2016 = 512 cylinders. 8257537 gets 255 heads and 8257537 / 16065 = 514.
    const struct { uint64_t sectors; uint16_t heads; uint16_t cylinders; } cases[] = {
        {1032192, 16, 1024},            // 504 MiB
        {1032193, 32, 512},
        {4128768, 64, 1024},            // 2016 MiB
        {8257536, 128, 1024},           // 4032 MiB
        {8257537, 255, 514},
        {255ull * 63 * 70000, 255, 65535},  // cylinders capped
    };
    char digit = '1';
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sectors);
        // The reset leaves the next image as disk '1' again, which is why the digit never changes.
        MachineReset();
        AttachDiskWithoutTableGeometry(c.sectors);
        const auto r = DiskRecord(digit);
        EXPECT_EQ(Le16(&r[4]), c.heads);
        EXPECT_EQ(Le16(&r[6]), 63u);
        EXPECT_EQ(Le16(&r[2]), c.cylinders);
        EXPECT_EQ(Le32(&r[8]), c.sectors);
    }
}

TEST_F(DeviceParameters, ShortDataAreaOrWrongCategoryIsRefused)
{
    testimg::MakeStandardDisk(dir.file("disk.img"));
    ASSERT_EQ(MachineAttachDisk(dir.file("disk.img").c_str(), 0), 0u);
    HFILE h = 0;
    ASSERT_EQ(Open("C:", kQueryMode, &h), 0u);
    unsigned char record[BIOS_PARAMETER_BLOCK_SIZE] = {};
    // One byte short of the record size is refused.
    EXPECT_EQ(Ioctl(h, IOCTL_DISK, DSK_GETDEVICEPARAMS, record, BIOS_PARAMETER_BLOCK_SIZE - 1),
              ERROR_INVALID_PARAMETER);
    // A drive handle used with the physical-disk category is refused.
    EXPECT_EQ(Ioctl(h, IOCTL_PHYSICALDISK, PDSK_GETPHYSDEVICEPARAMS, record, sizeof record), ERROR_INVALID_CATEGORY);
    EXPECT_EQ(Ioctl(h, IOCTL_DISK, 0x99, record, sizeof record), ERROR_INVALID_FUNCTION);
    EXPECT_EQ(DosClose(h), 0u);
    // The closed handle is reused on purpose to get the invalid-handle code.
    EXPECT_EQ(Ioctl(h, IOCTL_DISK, DSK_GETDEVICEPARAMS, record, sizeof record), ERROR_INVALID_HANDLE);
}

}  // namespace
