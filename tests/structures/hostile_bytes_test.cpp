// SPDX-License-Identifier: Apache-2.0
// Tables and boot sectors built to mislead: chains that loop or leave their partition,
// counts that would read gigabytes or list thousands, places past the end. Each ends,
// reads within bounds and names nothing outside the disk or volume.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "boot_sector_decoding.h"
#include "crc32.h"
#include "ext_superblock_decoding.h"
#include "gpt_decoding.h"
#include "landmarks.h"
#include "little_endian_fields.h"
#include "mbr_chain.h"

namespace {

constexpr uint64_t kSectors = 4096;

// A disk in memory that records the largest read asked of it.
struct MemoryDisk {
    std::vector<unsigned char> bytes = std::vector<unsigned char>(kSectors * 512);
    uint32_t largestRead = 0;

    structures::SectorReader Reader()
    {
        return [this](uint64_t first, uint32_t count, unsigned char *buffer) {
            largestRead = std::max(largestRead, count);
            if (first >= kSectors || count > kSectors - first)
                return false;
            std::memcpy(buffer, bytes.data() + first * 512, size_t(count) * 512);
            return true;
        };
    }

    unsigned char *Sector(uint64_t n) { return bytes.data() + n * 512; }

    void Entry(uint64_t table, unsigned slot, uint8_t type, uint32_t start, uint32_t count)
    {
        unsigned char *e = Sector(table) + 446 + slot * 16;
        e[4] = type;
        WriteLe32(e + 8, start);
        WriteLe32(e + 12, count);
        Sector(table)[510] = 0x55;
        Sector(table)[511] = 0xAA;
    }
};

TEST(HostileTables, EbrChainsThatLoopOrLeaveTheirPartitionEnd)
{
    struct Case {
        const char *what;
        uint32_t secondLink;  // where EBR 2 sends the chain, relative to the extended partition
        size_t ebrs;          // EBRs listed before the cut
    };
    const Case cases[] = {
        {"back to the first EBR", 0, 2},
        {"to itself", 100, 2},
        {"past the extended partition", 2000, 2},
        {"past the disk", 0xFFFFFFF0u, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        MemoryDisk disk;
        disk.Entry(0, 0, 0x05, 1000, 1000);
        disk.Entry(1000, 0, 0x06, 10, 50);  // logical 5
        disk.Entry(1000, 1, 0x05, 100, 200);
        disk.Entry(1100, 0, 0x06, 10, 50);  // logical 6
        disk.Entry(1100, 1, 0x05, c.secondLink, 200);
        const structures::MbrChain chain = structures::ReadMbrChain(disk.Reader(), kSectors, 512);
        EXPECT_TRUE(chain.chainCut);
        EXPECT_EQ(chain.ebrSectors.size(), c.ebrs);
        ASSERT_EQ(chain.partitions.size(), 3u);
        EXPECT_EQ(chain.partitions[2].number, 6);
        EXPECT_EQ(chain.partitions[2].start, 1110u);
    }
}

TEST(HostileTables, EntriesPastTheDiskAreLeftOutOrClipped)
{
    MemoryDisk disk;
    disk.Entry(0, 0, 0x06, 100, 0xFFFFFFFFu);  // runs past the end: clipped
    disk.Entry(0, 1, 0x06, 5000, 10);          // starts past the end: left out
    const structures::DiskLandmarks marks = structures::FindDiskLandmarks(disk.Reader(), kSectors, 512);
    ASSERT_EQ(marks.partitions.size(), 1u);
    EXPECT_EQ(marks.partitions[0].start + marks.partitions[0].sectors, kSectors);
}

TEST(HostileTables, GptHeaderWithAbsurdArrayIsNotTrustedAndNotRead)
{
    struct Case {
        const char *what;
        uint32_t count, size;
        uint64_t entriesLba;
    };
    const Case cases[] = {
        {"four billion entries", 0xFFFFFFFFu, 128, 2},
        {"entries of 4 GiB", 1, 0xFFFFFFF8u, 2},
        {"entries smaller than one", 128, 64, 2},
        {"array past the disk", 128, 128, kSectors - 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        MemoryDisk disk;
        unsigned char *h = disk.Sector(1);
        std::memcpy(h, "EFI PART", 8);
        WriteLe32(h + 12, 92);
        WriteLe32(h + 72, uint32_t(c.entriesLba));
        WriteLe32(h + 80, c.count);
        WriteLe32(h + 84, c.size);
        // A header CRC that checks out, so only the counts can keep it from being used.
        WriteLe32(h + 16, structures::Crc32(h, 92));
        const structures::GptDisk gpt = structures::ReadGpt(disk.Reader(), kSectors, 512);
        EXPECT_TRUE(gpt.primary.header.headerCrcGood);
        EXPECT_FALSE(gpt.primary.entriesRead);
        EXPECT_LE(disk.largestRead, 2048u);
    }
}

TEST(HostileBootSectors, PlacesPastTheVolumeAreLeftOut)
{
    MemoryDisk disk;
    unsigned char *s = disk.Sector(0);
    std::memcpy(s + 3, "MSDOS5.0", 8);
    WriteLe16(s + 11, 4096);  // 4096-byte sectors
    s[13] = 128;
    WriteLe16(s + 14, 1);
    s[16] = 255;              // 255 FATs
    WriteLe16(s + 17, 512);
    WriteLe16(s + 19, 0);
    WriteLe16(s + 22, 0xFFFF);
    WriteLe32(s + 32, 20000000);  // FAT16 by its cluster count
    const std::vector<structures::Landmark> marks = structures::FindVolumeLandmarks(disk.Reader(), kSectors);
    ASSERT_FALSE(marks.empty());
    for (const structures::Landmark &m : marks)
        EXPECT_LT(m.sector, kSectors) << m.name;
    // On a volume that claims to be endless, the FATs listed still stop at four.
    size_t fats = 0;
    for (const structures::Landmark &m : structures::FindVolumeLandmarks(disk.Reader(), UINT64_MAX))
        fats += m.name.starts_with("FAT ");
    EXPECT_EQ(fats, 4u);
}

// The descriptor sizes e2fsprogs opens a volume with, and those it refuses (fsstat reads
// a 64-bit volume's 0 as 32 and misplaces every group past the first).
TEST(HostileSuperblocks, DescriptorSizesE2fsprogsRefusesAreNotTrusted)
{
    struct Case {
        uint32_t incompat;
        uint16_t said;
        bool trusted;
        uint16_t used;
    };
    const Case cases[] = {
        {0, 0, true, 32},     {0, 64, true, 32},    {0x80, 64, true, 64},  {0x80, 1024, true, 1024},
        {0x80, 0, false, 0},  {0x80, 32, false, 0}, {0x80, 96, false, 0},  {0x80, 2048, false, 0},
    };
    for (const Case &c : cases) {
        unsigned char sb[1024] = {};
        WriteLe32(sb + 4, 65536);   // blocks
        WriteLe32(sb + 24, 2);      // 4096-byte blocks
        WriteLe32(sb + 32, 32768);  // blocks per group
        WriteLe32(sb + 40, 8192);   // inodes per group
        WriteLe16(sb + 56, 0xEF53);
        WriteLe32(sb + 76, 1);
        WriteLe16(sb + 88, 256);
        WriteLe32(sb + 96, c.incompat);
        WriteLe16(sb + 254, c.said);
        structures::ExtSuperblock decoded;
        ASSERT_EQ(structures::DecodeExtSuperblock(sb, &decoded), c.trusted) << c.incompat << " " << c.said;
        if (c.trusted) {
            EXPECT_EQ(decoded.descriptorSize, c.used) << c.said;
            EXPECT_EQ(decoded.groupCount, 2u);
        }
    }
}

}  // namespace
