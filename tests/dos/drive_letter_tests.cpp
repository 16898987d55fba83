// SPDX-License-Identifier: Apache-2.0
// Which drives and disks an attached path makes, and the letters they get.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "dos_test_support.h"
#include "fat_volume_writer.h"

namespace {

using namespace dostest;
using testimg::DiskSpec;

// The fixture adds nothing to MachineTest beyond a name for these tests.
class DriveLetters : public MachineTest {};

TEST_F(DriveLetters, ActivePrimaryFirstThenLogicalsThenOtherPrimaries)
{
    DiskSpec spec;
    // The second primary (type 0x0E) is the active one.
    spec.primaries = {{0x06, 20000}, {0x0E, 20000, true}, {0x83, 20000}};
    spec.logicals = {{0x06, 20000}, {0x0B, 20000}};
    const auto placed = testimg::MakeDiskImage(dir.file("disk.img"), spec);
    ASSERT_EQ(MachineAttachDisk(dir.file("disk.img").c_str(), 0), 0u);

    const auto devices = ListDevices();
    // The type 0x83 primary gets no drive, which leaves four drives plus the disk.
    ASSERT_EQ(devices.size(), 5u);  // four drives (no letter for type 83) and the disk
    // Placed volumes are indexed primaries first, then logicals. C: is the active primary (index
    // 1), D: and E: are the logicals (3 and 4), and F: is the first primary (0).
    const struct { char name; size_t placedIndex; } expected[] = {{'C', 1}, {'D', 3}, {'E', 4}, {'F', 0}};
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(expected[i].name);
        const MachineDevice &d = devices[i];
        const testimg::PlacedVolume &p = placed[expected[i].placedIndex];
        EXPECT_EQ(d.name, expected[i].name);
        EXPECT_EQ(d.isPhysicalDisk, 0u);
        EXPECT_EQ(d.disk, 1u);
        EXPECT_EQ(d.startSector, p.start);
        EXPECT_EQ(d.sectorCount, p.sectors);
        EXPECT_EQ(d.partitionType, p.type);
        EXPECT_EQ(d.hiddenSectors, p.start);
        EXPECT_EQ(d.heads, 255u);
        EXPECT_EQ(d.sectorsPerTrack, 63u);
        // 20000 / (255 × 63) = 20000 / 16065 gives 1 cylinder.
        EXPECT_EQ(d.cylinders, p.sectors / (255u * 63u));
    }
    EXPECT_EQ(devices[4].name, '1');
    EXPECT_EQ(devices[4].isPhysicalDisk, 1u);
    // The disk's size runs to the end of the last placed volume.
    EXPECT_EQ(devices[4].sectorCount, uint64_t(placed.back().start) + placed.back().sectors);
    EXPECT_EQ(std::string(devices[4].source), dir.file("disk.img"));
}

TEST_F(DriveLetters, SecondDiskPrimaryComesBeforeTheLogicalDrivesOfTheFirst)
{
    testimg::MakeStandardDisk(dir.file("one.img"));
    DiskSpec spec;
    spec.primaries = {{0x04, 10000}};
    spec.logicals = {{0x06, 12000}};
    testimg::MakeDiskImage(dir.file("two.img"), spec);
    ASSERT_EQ(MachineAttachDisk(dir.file("one.img").c_str(), 0), 0u);
    ASSERT_EQ(MachineAttachDisk(dir.file("two.img").c_str(), 0), 0u);
    // The first disk's primary is C:, the second disk's primary is D:, and then the logicals
    // follow in disk order: E: and F:. The second disk's 22143 sectors equal 10143 + 12000.
    EXPECT_EQ(DeviceSummary(), "C:63+64197 D:63+10000 E:64323+32067 F:10143+12000 1:0+96390 2:0+22143");
}

TEST_F(DriveLetters, FloppiesTakeAAndBAndLargeVolumesFollowTheDisks)
{
    testimg::MakeFloppyImage(dir.file("a.img"));
    testimg::MakeFloppyImage(dir.file("b.img"), "SECOND");
    testimg::MakeStandardDisk(dir.file("disk.img"));
    {
        // A FAT16 volume without a partition table, as copied off a partition.
        const int fd = ::open(dir.file("volume.img").c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        // The file is sized to the volume's 20000 sectors before the FAT writer fills it at offset
        // 0.
        ASSERT_EQ(::ftruncate(fd, 20000 * 512), 0);
        dos::FatVolumeSpec fat;
        fat.sectors = 20000;
        fat.heads = 16;
        fat.sectorsPerTrack = 32;
        fat.hiddenSectors = 0;
        EXPECT_EQ(dos::WriteFatVolume(fd, 0, fat), 0);
        ::close(fd);
    }
    for (const char *name : {"volume.img", "a.img", "disk.img", "b.img"})
        ASSERT_EQ(MachineAttachDisk(dir.file(name).c_str(), 0), 0u) << name;
    // The attach order is volume, a, disk, b, yet the floppies take A: and B:, the disk's drives
    // take C: and D:, and the bare volume follows as E:.
    EXPECT_EQ(DeviceSummary(), "A:0+2880 B:0+2880 C:63+64197 D:64323+32067 E:0+20000 1:0+96390");

    const auto devices = ListDevices();
    EXPECT_EQ(devices[0].disk, 0u);
    EXPECT_EQ(devices[0].heads, 2u);
    EXPECT_EQ(devices[0].sectorsPerTrack, 18u);
    EXPECT_EQ(devices[0].cylinders, 80u);
    EXPECT_EQ(devices[0].hiddenSectors, 0u);
    EXPECT_EQ(devices[4].heads, 16u);
    EXPECT_EQ(devices[4].sectorsPerTrack, 32u);
    // The bare volume's geometry comes from its own boot sector: 16 heads and 32 sectors, so 20000
    // / 512 gives 39 cylinders.
    EXPECT_EQ(devices[4].cylinders, 20000u / (16 * 32));
}

TEST_F(DriveLetters, FailedAttachAttachesNothing)
{
    testimg::MakeStandardDisk(dir.file("disk.img"));
    ASSERT_EQ(MachineAttachDisk(dir.file("disk.img").c_str(), 0), 0u);
    testimg::WriteFileBytes(dir.file("empty.img"), 0, {});

    const struct { std::string path; APIRET code; } cases[] = {
        {dir.file("missing.img"), ERROR_FILE_NOT_FOUND},
        {dir.file("empty.img"), MACHINE_ERROR_EMPTY_MEDIUM},
        {dir.path(), MACHINE_ERROR_NOT_A_MEDIUM},
    };
    for (const auto &c : cases) {
        // Each failed attach must leave the device list exactly as the first attach made it.
        EXPECT_EQ(MachineAttachDisk(c.path.c_str(), 0), c.code) << c.path;
        EXPECT_EQ(DeviceSummary(), "C:63+64197 D:64323+32067 1:0+96390") << c.path;
    }
    // A null path is refused with invalid parameter rather than a file error.
    EXPECT_EQ(MachineAttachDisk(nullptr, 0), ERROR_INVALID_PARAMETER);
}

TEST_F(DriveLetters, CurrentDiskIsCWhenPresentElseTheFirstDrive)
{
    ULONG current = 0, map = 0;
    // Before any attach, the drive map is empty.
    EXPECT_EQ(DosQueryCurrentDisk(&current, &map), 0u);
    EXPECT_EQ(map, 0u);

    testimg::MakeFloppyImage(dir.file("a.img"));
    ASSERT_EQ(MachineAttachDisk(dir.file("a.img").c_str(), 0), 0u);
    EXPECT_EQ(DosQueryCurrentDisk(&current, &map), 0u);
    // The current disk is 1-based, so 1 is A:, and bit 0 of the map stands for A:.
    EXPECT_EQ(current, 1u);
    EXPECT_EQ(map, 0x1u);

    testimg::MakeStandardDisk(dir.file("disk.img"));
    ASSERT_EQ(MachineAttachDisk(dir.file("disk.img").c_str(), 0), 0u);
    EXPECT_EQ(DosQueryCurrentDisk(&current, &map), 0u);
    // Once C: exists it becomes current (3). Bits 0, 2 and 3 give 0xD.
    EXPECT_EQ(current, 3u);
    EXPECT_EQ(map, 0xDu);  // A:, C:, D:

    USHORT count = 0;
    EXPECT_EQ(DosPhysicalDisk(INFO_COUNT_PARTITIONABLE_DISKS, &count, sizeof count, nullptr, 0), 0u);
    // The floppy image does not count as a partitionable disk, so only the hard disk is counted.
    EXPECT_EQ(count, 1u);
    // A one-byte buffer is too short for the USHORT count.
    EXPECT_EQ(DosPhysicalDisk(INFO_COUNT_PARTITIONABLE_DISKS, &count, 1, nullptr, 0), ERROR_INVALID_PARAMETER);
}

}  // namespace
