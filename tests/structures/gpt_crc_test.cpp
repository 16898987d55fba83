// SPDX-License-Identifier: Apache-2.0
// Both CRCs of both copies of a GPT written by sgdisk: good as written, and each one bad
// once a byte it covers is changed, while the other copy keeps the partitions.
#include <gtest/gtest.h>

#include <string>

#include "disk_images.h"
#include "gpt_decoding.h"
#include "gpt_images.h"
#include "gpt_type_names.h"
#include "guid_text.h"
#include "landmarks.h"
#include "structure_images.h"

namespace {

// 8192 sectors of 512 bytes make a 4 MiB image, so the backup header lands on sector 8191 and its
// 128 entries of 128 bytes fill the 32 sectors before it, from 8159.
constexpr uint64_t kDiskSectors = 8192;

class GptCrc : public ::testing::Test {
protected:
    // Skips without sgdisk; otherwise sizes the image and has sgdisk write both GPT copies from
    // scratch with two partitions, the second taking the rest of the disk, so calling it again
    // undoes any byte flipped before.
    void SetUp() override
    {
        if (testimg::RunTool("command -v sgdisk") != 0)
            GTEST_SKIP() << "sgdisk is not installed";
        ASSERT_EQ(testimg::RunTool("truncate -s " + std::to_string(kDiskSectors * 512) + " " + image_ +
                                   " && sgdisk -o -n 1:2048:+1M -t 1:ef00 -c 1:Boot -n 2:0:0 -t 2:8300 " + image_),
                  0);
    }

    structures::GptDisk Read() const
    {
        return structures::ReadGpt(structimg::FileReader(image_), kDiskSectors, 512);
    }

    // Only the lowest bit changes, so exactly one byte differs from what sgdisk wrote and the file
    // keeps its size.
    void Flip(uint64_t byte) const
    {
        std::vector<unsigned char> b = testimg::ReadFileBytes(image_, byte, 1);
        b[0] ^= 0x01;
        testimg::WriteFileBytes(image_, byte, b);
    }

    // Declared before image_ on purpose: members are built in declaration order and image_'s
    // initializer already calls dir_.file.
    testimg::TempDir dir_;
    std::string image_ = dir_.file("gpt.img");
};

TEST_F(GptCrc, AsWrittenBothCopiesCheckOutAndAgreeWithSgdisk)
{
    const structures::GptDisk gpt = Read();
    // Both copies must decode alike: same CRC results, same two entries, same names and types.
    for (const structures::GptCopy *copy : {&gpt.primary, &gpt.backup}) {
        EXPECT_TRUE(copy->header.headerCrcGood);
        EXPECT_TRUE(copy->entriesCrcGood);
        ASSERT_EQ(copy->entries.size(), 2u);
        EXPECT_STREQ(structures::GptTypeName(copy->entries[0].typeGuid), "EFI System");
        EXPECT_STREQ(structures::GptTypeName(copy->entries[1].typeGuid), "Linux filesystem");
        EXPECT_EQ(copy->entries[0].name, u"Boot");
    }
    // With no sector size other than 512, the backup header sits on the last sector, 8191.
    EXPECT_EQ(gpt.backup.headerSector, kDiskSectors - 1);
    // The ";" runs the second sgdisk whatever the first returns, and the searches below look
    // through both outputs as one text.
    const std::string sgdisk = structimg::ToolOutput("sgdisk -i 1 " + image_ + "; sgdisk -p " + image_);
    EXPECT_NE(sgdisk.find("Partition unique GUID: " + structures::GuidText(gpt.primary.entries[0].uniqueGuid)),
              std::string::npos) << sgdisk;
    EXPECT_NE(sgdisk.find("Disk identifier (GUID): " + structures::GuidText(gpt.primary.header.diskGuid)),
              std::string::npos) << sgdisk;
    EXPECT_NE(sgdisk.find("First sector: " + std::to_string(gpt.primary.entries[0].firstLba)), std::string::npos);
}

TEST_F(GptCrc, AChangedByteMakesTheCrcThatCoversItBad)
{
    struct Case {
        const char *what;
        uint64_t byte;
        bool primaryHeader, primaryEntries, backupHeader, backupEntries;
    };
    // Byte offsets of the backup header (8191 × 512) and of its array (8159 × 512); the primary
    // header starts at 512 and its array at 1024.
    const uint64_t backupHeader = (kDiskSectors - 1) * 512, backupEntries = (kDiskSectors - 33) * 512;
    // A damaged primary header also leaves its entries reported bad, and flipping the stored CRC
    // breaks the header check as much as a covered field does; the last-entry row lands in entry
    // 127 of 128, at 1024 + 16256 + 100.
    const Case cases[] = {
        {"primary header's disk GUID", 512 + 56, false, false, true, true},
        {"primary header's CRC itself", 512 + 16, false, false, true, true},
        {"byte in the first primary entry", 1024 + 32, true, false, true, true},
        {"byte in the last primary entry", 1024 + 127 * 128 + 100, true, false, true, true},
        {"backup header's last usable LBA", backupHeader + 48, true, true, false, false},
        {"byte in a backup entry", backupEntries + 128 + 60, true, true, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Rewrites the GPT before each case so only this case's flip is present.
        SetUp();
        Flip(c.byte);
        const structures::GptDisk gpt = Read();
        EXPECT_EQ(gpt.primary.header.headerCrcGood, c.primaryHeader);
        EXPECT_EQ(gpt.primary.entriesCrcGood, c.primaryEntries);
        EXPECT_EQ(gpt.backup.header.headerCrcGood, c.backupHeader);
        EXPECT_EQ(gpt.backup.entriesCrcGood, c.backupEntries);
        // Whichever copy is damaged, the partitions come from the other.
        const structures::DiskLandmarks disk =
            structures::FindDiskLandmarks(structimg::FileReader(image_), kDiskSectors, 512);
        ASSERT_EQ(disk.partitions.size(), 2u);
        EXPECT_EQ(disk.partitions[0].start, 2048u);
    }
}

}  // namespace
