// SPDX-License-Identifier: Apache-2.0
// Every landmark of disks made by sfdisk, sgdisk, mkfs.fat, mkfs.exfat, mkntfs and
// mkfs.ext4 against what mmls, sgdisk, fsstat and dump.exfat say of the same image.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <string>

#include "disk_images.h"
#include "gpt_images.h"
#include "landmarks.h"
#include "structure_images.h"

namespace {

using Marks = std::map<std::string, uint64_t>;

// emplace keeps the first sector under a name, so a landmark the decoder lists twice fails here
// instead of silently taking the later value.
Marks AsMap(const std::vector<structures::Landmark> &marks)
{
    Marks map;
    for (const structures::Landmark &m : marks)
        EXPECT_TRUE(map.emplace(m.name, m.sector).second) << "twice: " << m.name;
    return map;
}

// Both fields are in sectors, taken from mmls's start and length columns.
struct ToolPartition {
    uint64_t start, length;
};

// mmls's partition rows ("002:  000:000   0000002048   0000022527   0000020480 ...") and
// table rows, in its order.
void ReadMmls(const std::string &image, std::vector<ToolPartition> *partitions, Marks *tables)
{
    const std::string mmls = structimg::ToolOutput("mmls " + testimg::ShellQuoted(image));
    // Groups are slot, start, end, length and description; the end is captured but only start and
    // length are used, and any text after the length becomes the description that decides the
    // row's kind.
    const std::regex row(R"(\d+:[ ]+(\S+)[ ]+(\d+)[ ]+(\d+)[ ]+(\d+)[ ]*(.*))");
    for (auto it = std::sregex_iterator(mmls.begin(), mmls.end(), row); it != std::sregex_iterator(); ++it) {
        const std::string slot = (*it)[1], what = (*it)[5];
        // std::stoull reads mmls's zero-padded columns in base 10, so "0000002048" gives 2048.
        const uint64_t start = std::stoull((*it)[2]), length = std::stoull((*it)[4]);
        std::smatch table;
        // Table rows go into the map under the decoder's own names; "Safety Table" is the MBR in
        // front of a GPT, so both layouts fill "MBR". Only rows of no table kind whose slot is
        // neither "Meta" nor "-------" count as partitions, in mmls's order.
        if (what.starts_with("Primary Table"))
            (*tables)["MBR"] = start;
        else if (std::regex_search(what, table, std::regex(R"(Extended Table \(#(\d+)\))")))
            (*tables)["EBR " + table[1].str()] = start;
        else if (what.starts_with("GPT Header"))
            (*tables)["GPT-Kopf"] = start;
        else if (what.starts_with("Partition Table"))
            (*tables)["GPT-Tabelle"] = start;
        else if (what.starts_with("Safety Table"))
            (*tables)["MBR"] = start;
        else if (slot != "Meta" && slot != "-------")
            partitions->push_back({start, length});
    }
}

class Landmarks : public ::testing::Test {
protected:
    // Every test here builds images with several tools and reads reports from several more, so one
    // missing tool skips them all.
    void SetUp() override
    {
        if (const std::string missing = structimg::MissingTool(); !missing.empty())
            GTEST_SKIP() << missing << " is not installed";
    }

    // The disk's own landmarks and those of each volume against the tools.
    void CheckAgainstTools(const std::string &image, const Marks &extraDiskMarks, size_t volumes)
    {
        const uint64_t sectors = structimg::FileSectors(image);
        const structures::DiskLandmarks disk = structures::FindDiskLandmarks(structimg::FileReader(image), sectors, 512);
        std::vector<ToolPartition> partitions;
        // Seeded with marks mmls never prints; a name mmls also reports is overwritten with mmls's
        // value.
        Marks tables = extraDiskMarks;
        ReadMmls(image, &partitions, &tables);
        EXPECT_EQ(AsMap(disk.marks), tables);
        // The decoder's partitions must match mmls's in number and order before they are compared
        // one by one.
        ASSERT_EQ(disk.partitions.size(), partitions.size());
        ASSERT_EQ(partitions.size(), volumes);
        for (size_t i = 0; i < partitions.size(); ++i) {
            SCOPED_TRACE("partition at " + std::to_string(partitions[i].start));
            EXPECT_EQ(disk.partitions[i].start, partitions[i].start);
            EXPECT_EQ(disk.partitions[i].sectors, partitions[i].length);
            const Marks expected = structimg::ToolVolumeLandmarks(image, partitions[i].start, partitions[i].length);
            // Guards against a tool report that parsed to almost nothing, which would make the
            // equality below pass too easily.
            EXPECT_GE(expected.size(), 4u) << "the tools said too little to compare with";
            // The reader starts at the partition, so the decoder sees the volume's own sector 0
            // there and is bounded by the partition's length.
            EXPECT_EQ(AsMap(structures::FindVolumeLandmarks(structimg::FileReader(image, partitions[i].start),
                                                            partitions[i].length)),
                      expected);
        }
    }

    testimg::TempDir dir_;
};

TEST_F(Landmarks, MbrDiskWithLogicalDrivesAgreesWithMmlsAndFsstat)
{
    const std::string image = dir_.file("mbr.img");
    ASSERT_EQ(structimg::MakeMbrDisk(image), "");
    // The MBR disk carries three volumes: one primary and two logical drives inside the extended
    // partition.
    CheckAgainstTools(image, {}, 3);
}

TEST_F(Landmarks, GptDiskAgreesWithSgdiskMmlsFsstatAndDumpExfat)
{
    const std::string image = dir_.file("gpt.img");
    ASSERT_EQ(structimg::MakeGptDisk(image), "");
    // mmls leaves the backups out; sgdisk -p tells where the primary array ends and the
    // disk's size, and the backup header takes the last sector, its array the ones before.
    const std::string sgdisk = structimg::ToolOutput("sgdisk -p " + testimg::ShellQuoted(image));
    std::smatch m;
    // The disk size comes from the line giving the size as "N sectors,", the first match of that
    // pattern.
    ASSERT_TRUE(std::regex_search(sgdisk, m, std::regex(R"(: (\d+) sectors,)")));
    const uint64_t diskSectors = std::stoull(m[1]);
    ASSERT_TRUE(std::regex_search(sgdisk, m, std::regex(R"(last usable sector is (\d+))")));
    const uint64_t lastUsable = std::stoull(m[1]);
    // Backup header on the last sector, backup array on the first sector after the last usable
    // one; four volumes are expected.
    CheckAgainstTools(image, {{"GPT-Kopf (Sicherung)", diskSectors - 1}, {"GPT-Tabelle (Sicherung)", lastUsable + 1}},
                      4);
}

}  // namespace
