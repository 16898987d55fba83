// SPDX-License-Identifier: Apache-2.0
// Volumes made by each file system's own tools, read through the index and checked
// against what TSK's tools say about the same image: the inode of each file and of each
// of its data blocks, the areas fsstat reports, the unallocated blocks blkls lists, and
// the records each inode's metadata lands in.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <fstream>
#include <regex>
#include <sstream>

#include "device_file_systems.h"
#include "disk_images.h"
#include "made_volumes.h"
#include "little_endian_fields.h"

namespace {

using filesystems::DeviceFileSystems;
using filesystems::OwnerKind;
using filesystems::SectorSpan;
using filesystems::VolumeIndex;

const std::atomic<bool> kNotCancelled{false};

struct Case {
    const char *kind;
    const char *tskName;     // fsstat's and tsk_fs_type_toname's word
    uint64_t sectorsPerBlock;
    bool holdsLargeFile;
    const char *largePath;
};

const Case kCases[] = {
    {"fat12", "fat12", 1, true, "/DOCS/LARGE.BIN"},
    {"fat16", "fat16", 1, true, "/DOCS/LARGE.BIN"},
    {"fat32", "fat32", 1, true, "/DOCS/LARGE.BIN"},
    {"exfat", "exfat", 1, false, ""},
    {"ntfs", "ntfs", 8, true, "/LARGE.BIN"},
    {"ext4", "ext4", 2, true, "/DOCS/LARGE.BIN"},
    {"iso9660", "iso9660", 4, true, "/DOCS/LARGE.BIN"},
};

std::vector<uint8_t> SectorOf(const std::string &image, uint64_t sector)
{
    std::vector<uint8_t> bytes(512);
    std::ifstream in(image, std::ios::binary);
    in.seekg(std::streamoff(sector * 512));
    in.read(reinterpret_cast<char *>(bytes.data()), 512);
    return bytes;
}

class TskAgreement : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override
    {
        std::string why;
        image_ = madevolumes::MakeVolume(GetParam().kind, folder_.path(), &why);
        if (image_.empty())
            GTEST_SKIP() << why;
        source_ = std::make_unique<madevolumes::FileSource>(image_);
        device_ = std::make_unique<DeviceFileSystems>(source_->Source());
        ASSERT_EQ(device_->Layout().size(), 1u);
        index_ = device_->Index(0, nullptr, kNotCancelled);
        ASSERT_NE(index_, nullptr);
    }

    std::string Tsk(const std::string &tool, const std::string &arguments)
    {
        // A stuck tool must not stall the suite.
        return madevolumes::Shell("timeout 60 " + tool + " " + arguments + " '" + image_ + "' 2>/dev/null");
    }

    testimg::TempDir folder_;
    std::string image_;
    std::unique_ptr<madevolumes::FileSource> source_;
    std::unique_ptr<DeviceFileSystems> device_;
    const VolumeIndex *index_ = nullptr;
};

TEST_P(TskAgreement, FileSystemAndEveryDataBlockOwnerAgreeWithIfind)
{
    EXPECT_EQ(device_->FileSystemName(0), GetParam().tskName);
    if (!GetParam().holdsLargeFile)
        GTEST_SKIP() << "no files can be put in without mounting";
    const std::optional<uint32_t> entry = index_->FindPath(GetParam().largePath);
    ASSERT_TRUE(entry);
    const uint64_t inode = index_->Entry(*entry).inode;
    const std::string ifindName = Tsk("ifind -n '" + std::string(GetParam().largePath).substr(1) + "'", "");
    EXPECT_EQ(std::stoull(ifindName), inode);

    const std::vector<SectorSpan> runs = index_->DataRuns(*entry);
    uint64_t sectors = 0;
    for (const SectorSpan &run : runs)
        sectors += run.count;
    // The data runs stop at the last sector the size reaches; the rest of its block is slack.
    EXPECT_EQ(sectors, (madevolumes::kLargeSize + 511) / 512);
    const uint64_t perBlock = GetParam().sectorsPerBlock;
    // Each run's ends, block by block, belong to the same inode for TSK too.
    for (const SectorSpan &run : runs)
        for (const uint64_t sector : {run.first, run.first + run.count - 1}) {
            EXPECT_EQ(std::stoull(Tsk("ifind -d " + std::to_string(sector / perBlock), "")), inode)
                << "sector " << sector;
            bool found = false;
            for (const filesystems::SectorOwner &owner : index_->Owners(sector))
                found |= owner.entry == *entry && owner.kind == OwnerKind::Data;
            EXPECT_TRUE(found) << "sector " << sector;
        }
    // The byte offset of each run's first sector says where in the file it lies.
    uint64_t offset = 0;
    for (const SectorSpan &run : runs) {
        for (const filesystems::SectorOwner &owner : index_->Owners(run.first)) {
            if (owner.entry == *entry && owner.kind == OwnerKind::Data) {
                EXPECT_EQ(owner.byteOffset, offset);
            }
        }
        offset += run.count * 512;
    }
}

TEST_P(TskAgreement, MetadataRecordOfAFileHoldsThatFile)
{
    if (std::string(GetParam().kind) == "iso9660" || !GetParam().holdsLargeFile)
        GTEST_SKIP() << "records of this file system are not indexed";
    const uint32_t entry = *index_->FindPath(GetParam().largePath);
    const uint64_t inode = index_->Entry(entry).inode;
    bool found = false;
    // Whichever sector the layout put the record in, it must hold that file's record.
    for (uint64_t sector = 0; sector < index_->VolumeSectors() && !found; ++sector)
        for (const filesystems::SectorOwner &owner : index_->Owners(sector)) {
            if (owner.entry != entry || (owner.kind != OwnerKind::Metadata && owner.kind != OwnerKind::Entry))
                continue;
            found = true;
            const std::vector<uint8_t> bytes = SectorOf(image_, sector);
            const uint8_t *record = bytes.data() + owner.byteOffset;
            const std::string kind = GetParam().kind;
            if (kind == "ntfs") {
                EXPECT_EQ(std::memcmp(record, "FILE", 4), 0);
                EXPECT_EQ(ReadLe32(record + 44), inode);
            } else if (kind == "ext4") {
                EXPECT_EQ(ReadLe32(record + 4), madevolumes::kLargeSize);
            } else {
                EXPECT_EQ(std::memcmp(record, "LARGE   BIN", 11), 0);
            }
        }
    EXPECT_TRUE(found);
}

TEST_P(TskAgreement, AreasAgreeWithFsstatAndUnallocatedWithBlkls)
{
    const std::string kind = GetParam().kind;
    if (kind == "exfat") {
        // TSK's fsstat does not finish on these volumes: the boot sector says where the FAT is.
        EXPECT_EQ(index_->Area(0), "boot sector");
        EXPECT_EQ(index_->Area(ReadLe32(SectorOf(image_, 0).data() + 80)), "FAT 1");
        return;
    }
    const std::string fsstat = Tsk("fsstat", "");
    std::smatch match;
    if (kind.rfind("fat", 0) == 0 && kind != "fat32") {
        ASSERT_TRUE(std::regex_search(fsstat, match, std::regex(R"(\* FAT 1: (\d+) - (\d+))")));
        EXPECT_EQ(index_->Area(std::stoull(match[1])), "FAT 2");
        EXPECT_EQ(index_->Area(std::stoull(match[2])), "FAT 2");
        ASSERT_TRUE(std::regex_search(fsstat, match, std::regex(R"(\* Root Directory: (\d+) - (\d+))")));
        EXPECT_EQ(index_->Area(std::stoull(match[1])), "root directory");
    }
    if (kind == "fat32") {
        ASSERT_TRUE(std::regex_search(fsstat, match, std::regex(R"(\* FAT 0: (\d+) - (\d+))")));
        EXPECT_EQ(index_->Area(std::stoull(match[2])), "FAT 1");
    }
    if (kind == "ntfs") {
        ASSERT_TRUE(std::regex_search(fsstat, match, std::regex(R"(First Cluster of MFT: (\d+))")));
        EXPECT_EQ(index_->Area(std::stoull(match[1]) * 8), "MFT");
        ASSERT_TRUE(std::regex_search(fsstat, match, std::regex(R"(First Cluster of MFT Mirror: (\d+))")));
        EXPECT_EQ(index_->Area(std::stoull(match[1]) * 8), "MFT mirror");
    }
    if (kind == "ext4") {
        ASSERT_TRUE(std::regex_search(fsstat, match, std::regex(R"(Inode Table: (\d+) - (\d+))")));
        EXPECT_EQ(index_->Area(std::stoull(match[1]) * 2), "inode table");
        EXPECT_EQ(index_->Area(std::stoull(match[2]) * 2 + 1), "inode table");
    }
    EXPECT_EQ(index_->Area(0), kind == "iso9660" ? "system area" : "boot sector");
    // A sample of the blocks blkls calls unallocated, the last one among them.
    std::istringstream listed(Tsk("blkls -l", ""));
    std::vector<uint64_t> blocks;
    for (std::string line; std::getline(listed, line);)
        if (!line.empty() && std::isdigit(static_cast<unsigned char>(line[0])) && line.find("|f") != std::string::npos)
            blocks.push_back(std::stoull(line));
    ASSERT_FALSE(blocks.empty());
    for (const size_t i : {size_t(0), blocks.size() / 2, blocks.size() - 1}) {
        const uint64_t sector = blocks[i] * GetParam().sectorsPerBlock;
        const std::string area = index_->Area(sector);
        // TSK counts FAT's and ISO 9660's own structures among the blocks it lists.
        EXPECT_TRUE(area == "unallocated" || area == "FAT 1" || area == "root directory" || area == "system area")
            << sector << " " << area;
    }
}

TEST_P(TskAgreement, TreeHasTheNamesAndTheDeletedEntryFlsShows)
{
    const std::string fls = Tsk("fls -r -p", "");
    std::istringstream lines(fls);
    size_t compared = 0;
    size_t deleted = 0;
    for (std::string line; std::getline(lines, line);) {
        const size_t tab = line.find('\t');
        if (tab == std::string::npos || line.find("$OrphanFiles") != std::string::npos ||
            line.find("(realloc)") != std::string::npos)
            continue;
        const std::string path = line.substr(tab + 1);
        // TSK's stand-ins for the FATs and the MBR, and NTFS's named streams, are no entries.
        if (path == "$MBR" || path == "$FAT1" || path == "$FAT2" || path.find(':') != std::string::npos)
            continue;
        const std::optional<uint32_t> entry = index_->FindPath(path);
        ASSERT_TRUE(entry) << path;
        EXPECT_EQ(index_->Entry(*entry).deleted, line.find(" * ") != std::string::npos) << line;
        ++compared;
        deleted += index_->Entry(*entry).deleted;
    }
    EXPECT_GT(compared, 0u);
    // mdel leaves the entry with its first byte gone: TSK names it "_ONE.TXT".
    if (std::string(GetParam().kind).rfind("fat", 0) == 0) {
        EXPECT_EQ(deleted, 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(FileSystems, TskAgreement, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case> &info) { return std::string(info.param.kind); });

}  // namespace
