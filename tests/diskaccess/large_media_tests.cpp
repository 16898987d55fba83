// SPDX-License-Identifier: Apache-2.0
// Media the library's 32-bit, 512-byte sector numbers were not made for: disks of
// 4096-byte sectors, addressed as 512-byte ones, and disks beyond 2^32 sectors, whose
// far drives are reached through their own relative numbers and whose hidden sectors are
// reported as too large rather than cut to 32 bits.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <unistd.h>
#include <vector>

#include "disk_images.h"
#include "gpt_images.h"
#include "kelmor.h"
#include "loop_device.h"
#include "machine.h"
#include "machine_testing.h"

namespace {

using testimg::FileSystemKind;

constexpr uint32_t kLockRequired = 1;

struct Method {
    const char *name;
    char device;
    uint32_t (*read)(char device, uint32_t rba, uint32_t count, void *buffer);
    uint32_t (*write)(char device, uint32_t rba, uint32_t count, const void *buffer);
};

uint32_t Log1Read(char d, uint32_t rba, uint32_t n, void *b) { return LOG1_ReadSectors(d, rba, n, b, 0); }
uint32_t Log1Write(char d, uint32_t rba, uint32_t n, const void *b) { return LOG1_WriteSectors(d, rba, n, b, kLockRequired); }
uint32_t Log2Read(char d, uint32_t rba, uint32_t n, void *b) { return LOG2_ReadBytes(d, rba * 512, n * 512, b); }
uint32_t Log2Write(char d, uint32_t rba, uint32_t n, const void *b) { return LOG2_WriteBytes(d, rba * 512, n * 512, b); }
uint32_t AbsRead(char d, uint32_t rba, uint32_t n, void *b) { return ABS_ReadSectors(d, rba, n, b, 0); }
uint32_t AbsWrite(char d, uint32_t rba, uint32_t n, const void *b) { return ABS_WriteSectors(d, rba, n, b, kLockRequired); }

std::vector<unsigned char> Pattern(unsigned char seed)
{
    std::vector<unsigned char> sector(512);
    for (size_t i = 0; i < sector.size(); ++i)
        sector[i] = static_cast<unsigned char>(seed + i * 7);
    return sector;
}

class LargeMedia : public ::testing::Test {
protected:
    void SetUp() override
    {
        MachineReset();
        const std::string missing = testimg::MissingGptTool();
        if (!missing.empty())
            GTEST_SKIP() << missing << " is not installed";
    }
    void TearDown() override { MachineReset(); }

    // Writes one 512-byte sector through `method` at its `rba` (disk sector `diskSector`)
    // and checks it lands exactly there: read back by the method, on the image, and its
    // neighbours within the 4 KiB around it as they were.
    void WriteOneSectorExactly(const Method &method, uint32_t rba, uint64_t diskSector, unsigned char seed)
    {
        SCOPED_TRACE(method.name);
        const uint64_t unitStart = diskSector / 8 * 8;
        const auto before = testimg::ReadFileBytes(image, unitStart * 512, 4096);
        const auto data = Pattern(seed);
        ASSERT_EQ(method.write(method.device, rba, 1, data.data()), 0u);
        std::vector<unsigned char> back(512);
        ASSERT_EQ(method.read(method.device, rba, 1, back.data()), 0u);
        EXPECT_EQ(back, data);
        auto expected = before;
        std::memcpy(&expected[(diskSector - unitStart) * 512], data.data(), 512);
        EXPECT_EQ(testimg::ReadFileBytes(image, unitStart * 512, 4096), expected);
    }

    testimg::TempDir dir;
    std::string image;
};

// A 4Kn disk, as an image declared so and as a loop device of 4096-byte sectors: one
// FAT16 partition at 4K-sector 256 (512-byte sector 2048).
TEST_F(LargeMedia, FourKSectorsAreAddressedAsSmallSectorsByEveryMethod)
{
    image = dir.file("4kn.img");
    const std::string why = testimg::MakeGptImage(image, 64ull << 20, {{256, 4096, FileSystemKind::Fat16}}, 4096);
    if (!why.empty())
        GTEST_SKIP() << "no 4Kn image: " << why;
    for (const bool loop : {false, true}) {
        SCOPED_TRACE(loop ? "loop device" : "declared image");
        MachineReset();
        std::unique_ptr<testimg::LoopDevice> device;
        if (loop) {
            std::string whyNot;
            device = testimg::LoopDevice::Attach(image, &whyNot, 4096);
            if (!device) {
                std::printf("loop device case left out: %s\n", whyNot.c_str());
                continue;
            }
            ASSERT_EQ(MachineAttachDisk(device->path().c_str(), 0), 0u);
        } else {
            ASSERT_EQ(MachineAttachDisk(image.c_str(), MACHINE_SECTOR_SIZE_4096), 0u);
        }
        MachineDevice c = {};
        ASSERT_EQ(MachineQueryDevice(0, &c), 0u);
        ASSERT_EQ(c.name, 'C');
        EXPECT_EQ(c.sectorSize, 4096u);
        EXPECT_EQ(c.startSector, 2048u);
        EXPECT_STREQ(c.mediumKind, loop ? "block device" : "image");

        // Sectors inside one 4 KiB sector and across the edge of the next.
        unsigned char seed = loop ? 100 : 1;
        for (uint32_t rba : {1u, 7u, 8u}) {
            WriteOneSectorExactly({"LOG1", 'C', Log1Read, Log1Write}, rba, 2048 + rba, seed++);
            WriteOneSectorExactly({"LOG2", 'C', Log2Read, Log2Write}, rba + 16, 2048 + rba + 16, seed++);
            WriteOneSectorExactly({"ABS", '1', AbsRead, AbsWrite}, 2048 + rba + 32, 2048 + rba + 32, seed++);
        }

        // Geometry for 512-byte sectors: LBA assist on 131,072 sectors is 16 heads of 63.
        ChsAddress chs = {};
        uint32_t hidden = 0;
        ASSERT_EQ(LOG2_RBAToGeometry('C', 0, &chs, &hidden), 0u);
        EXPECT_EQ(hidden, 2048u);
        EXPECT_EQ(chs.cylinder, 2048u / (16 * 63));
        EXPECT_EQ(chs.head, 2048u / 63 % 16);
        EXPECT_EQ(chs.sector, 2048u % 63 + 1);
        ChsAddress disk = {};
        ASSERT_EQ(ABS_RBAToGeometry('1', 2048, &disk), 0u);
        EXPECT_EQ(disk.cylinder, chs.cylinder);
        EXPECT_EQ(disk.head, chs.head);
        EXPECT_EQ(disk.sector, chs.sector);
        uint32_t rba = 0;
        ASSERT_EQ(ABS_GeometryToRBA('1', &chs, &rba), 0u);
        EXPECT_EQ(rba, 2048u);
        MachineReset();
    }
}

// A sparse 3 TiB disk: C: near its start, D: from sector 2^32 + 16384 on, E: across
// sector 2^32.
class BeyondTwoTebibytes : public LargeMedia {
protected:
    static constexpr uint64_t k2To32 = uint64_t(1) << 32;
    static constexpr uint64_t kFarStart = k2To32 + 16384;
    static constexpr uint64_t kAcrossStart = k2To32 - 8192;

    void SetUp() override
    {
        LargeMedia::SetUp();
        if (IsSkipped())
            return;
        image = dir.file("3t.img");
        const std::string why = testimg::MakeGptImage(image, 3ull << 40,
                                                      {{2048, 2097152, FileSystemKind::Fat32},
                                                       {kFarStart, 4194304, FileSystemKind::Fat32},
                                                       {kAcrossStart, 16384, FileSystemKind::Fat12}});
        if (why.find("a file system without files this large") != std::string::npos)
            GTEST_SKIP() << "the temporary folder cannot hold a sparse 3 TiB file";
        ASSERT_EQ(why, "");
        ASSERT_EQ(MachineAttachDisk(image.c_str(), 0), 0u);
    }
};

TEST_F(BeyondTwoTebibytes, DiskHandleStopsAtItsReachAndFarDrivesWorkByRelativeNumbers)
{
    std::vector<unsigned char> sector(512);
    EXPECT_EQ(ABS_ReadSectors('1', 2048, 1, sector.data(), 0), 0u);
    EXPECT_EQ(sector, testimg::ReadFileBytes(image, 2048 * 512, 512));
    EXPECT_EQ(ABS_ReadSectors('1', 0xFFFFFFFFu, 1, sector.data(), 0), ERROR_SECTOR_NOT_FOUND);
    EXPECT_EQ(ABS_WriteSectors('1', 0xFFFFFFFFu, 1, sector.data(), kLockRequired), ERROR_SECTOR_NOT_FOUND);

    // D: lies wholly past 2^32 and E: across it: both by their own numbers.
    WriteOneSectorExactly({"LOG1", 'D', Log1Read, Log1Write}, 3, kFarStart + 3, 1);
    WriteOneSectorExactly({"LOG2", 'D', Log2Read, Log2Write}, 4194303, kFarStart + 4194303, 2);
    WriteOneSectorExactly({"LOG1", 'E', Log1Read, Log1Write}, 8192, k2To32, 3);
    WriteOneSectorExactly({"LOG2", 'E', Log2Read, Log2Write}, 8191, k2To32 - 1, 4);
    // The disk handle's track calls end with cylinder 65535 of the 255/63 geometry, well
    // inside the first 2^32 sectors.
    const uint32_t lastTrackSector = 65536u * 255 * 63 - 1;
    WriteOneSectorExactly({"ABS", '1', AbsRead, AbsWrite}, lastTrackSector, lastTrackSector, 5);
    EXPECT_EQ(ABS_ReadSectors('1', lastTrackSector + 1, 1, sector.data(), 0), ERROR_SECTOR_NOT_FOUND);
    EXPECT_EQ(LOG1_ReadSectors('D', 4194304, 1, sector.data(), 0), ERROR_SECTOR_NOT_FOUND);
}

TEST_F(BeyondTwoTebibytes, ConversionsOfAFarDriveReportTheirHiddenSectorsAsTooLarge)
{
    const ChsAddress someChs = {1, 2, 3};
    ChsAddress chs = {};
    uint32_t rba = 7, hidden = 7;
    EXPECT_EQ(LOG1_RBAToGeometry('D', 0, &chs, &hidden), KELMOR_ERROR_HIDDEN_SECTORS_TOO_LARGE);
    EXPECT_EQ(LOG2_RBAToGeometry('D', 0, &chs, &hidden), KELMOR_ERROR_HIDDEN_SECTORS_TOO_LARGE);
    EXPECT_EQ(LOG1_GeometryToRBA('D', &someChs, &rba, &hidden), KELMOR_ERROR_HIDDEN_SECTORS_TOO_LARGE);
    EXPECT_EQ(LOG2_GeometryToRBA('D', &someChs, &rba, &hidden), KELMOR_ERROR_HIDDEN_SECTORS_TOO_LARGE);
    EXPECT_EQ(hidden, 7u) << "no cut number is handed out";
    EXPECT_EQ(rba, 7u);

    // E: starts below 2^32, so its hidden sectors fit; the disk has none.
    ASSERT_EQ(LOG2_RBAToGeometry('E', 0, &chs, &hidden), 0u);
    EXPECT_EQ(hidden, kAcrossStart);
    ASSERT_EQ(ABS_RBAToGeometry('1', 0xFFFFFFFFu, &chs), 0u);
    ASSERT_EQ(ABS_GeometryToRBA('1', &chs, &rba), 0u);
    EXPECT_EQ(rba, 0xFFFFFFFFu);

    MachineDevice d = {}, e = {}, disk = {};
    ASSERT_EQ(MachineQueryDevice(1, &d), 0u);
    ASSERT_EQ(MachineQueryDevice(2, &e), 0u);
    ASSERT_EQ(MachineQueryDevice(3, &disk), 0u);
    EXPECT_EQ(d.startSector, kFarStart);
    EXPECT_EQ(d.partitionType, 0x0Cu) << "FAT32 beyond what CHS reaches";
    EXPECT_EQ(d.beyondDiskReach, 1u);
    EXPECT_EQ(e.beyondDiskReach, 1u);
    EXPECT_EQ(disk.sectorCount, 3ull << 31);
    EXPECT_EQ(disk.beyondDiskReach, 1u);
    MachineDevice c = {};
    ASSERT_EQ(MachineQueryDevice(0, &c), 0u);
    EXPECT_EQ(c.beyondDiskReach, 0u);
    EXPECT_EQ(c.partitionType, 0x0Bu);
}

}  // namespace
