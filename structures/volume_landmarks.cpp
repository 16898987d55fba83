// SPDX-License-Identifier: Apache-2.0
#include "landmarks.h"

#include <vector>

#include "boot_sector_decoding.h"
#include "exfat_boot_sector_layout.h"
#include "ext_superblock_decoding.h"
#include "ext_superblock_layout.h"
#include "sector_size.h"

namespace structures {

namespace {

// The FATs listed: more than any volume has, fewer than a hostile count would make.
constexpr unsigned kMostFatsListed = 4;

// Landmarks of one volume: places given in the file system's units, kept only inside it.
class MarkList {
public:
    // Every mark is measured from the volume's sector 0 and kept only when it lies before
    // volumeSectors.
    explicit MarkList(uint64_t volumeSectors) : volumeSectors_(volumeSectors) {}

    // `count` units of `unitBytes` from the volume's start; 128 bits, so no field can wrap.
    void Add(const std::string &name, unsigned __int128 count, uint64_t unitBytes)
    {
        // For example, unit 32 with 4096-byte sectors is 131072 bytes, which is 512-byte sector
        // 256. Units smaller than 512 round down to the sector that holds them.
        const unsigned __int128 sector = count * unitBytes / kSectorSize;
        // A place at or past the volume's end is dropped silently, not clipped.
        if (sector < volumeSectors_)
            marks_.push_back({name, uint64_t(sector)});
    }

    // Moves the list out, so it is meant to be called once, when the marks are complete.
    std::vector<Landmark> Take() { return std::move(marks_); }

private:
    uint64_t volumeSectors_;
    std::vector<Landmark> marks_;
};

void AddFatMarks(const FatBootSector &f, MarkList *marks)
{
    const uint64_t bps = f.bytesPerSector;
    marks->Add("Bootsektor", 0, bps);
    if (f.kind == BootSectorKind::Fat32) {
        // 0 and FFFF say the volume has none; inside the reserved area only.
        if (f.fsInfoSector != 0 && f.fsInfoSector < f.reservedSectors)
            marks->Add("FSInfo", f.fsInfoSector, bps);
        if (f.backupBootSector != 0 && f.backupBootSector < f.reservedSectors)
            marks->Add("Bootsektor (Sicherung)", f.backupBootSector, bps);
    }
    // At most kMostFatsListed FATs are listed, however large fatCount is.
    for (unsigned i = 0; i < f.fatCount && i < kMostFatsListed; ++i)
        marks->Add("FAT " + std::to_string(i + 1), f.reservedSectors + uint64_t(i) * f.sectorsPerFat, bps);
    // On FAT32 the root is a cluster in the data area, and clusters are numbered from 2; cluster 2
    // begins at firstDataSector. On FAT12/16 the root directory follows the last FAT.
    const uint64_t rootDir = f.kind == BootSectorKind::Fat32
                                 ? f.firstDataSector + (uint64_t(f.rootCluster) - 2) * f.sectorsPerCluster
                                 : f.reservedSectors + uint64_t(f.fatCount) * f.sectorsPerFat;
    // A FAT32 root cluster below 2 would make the subtraction wrap, so no root directory mark is
    // added then.
    if (f.kind != BootSectorKind::Fat32 || f.rootCluster >= 2)
        marks->Add("Hauptverzeichnis", rootDir, bps);
}

void AddExfatMarks(const ExfatBootSector &x, MarkList *marks)
{
    // exFAT stores the sector size as a shift. For example, 9 gives 512 bytes.
    const uint64_t bps = uint64_t(1) << x.bytesPerSectorShift;
    marks->Add("Bootsektor", 0, bps);
    marks->Add("Bootsektor (Sicherung)", kExfatBootRegionSectors, bps);
    // The exFAT FAT offset and length are in sectors, so each further FAT starts one length later.
    for (unsigned i = 0; i < x.fatCount && i < kMostFatsListed; ++i)
        marks->Add("FAT " + std::to_string(i + 1), x.fatOffset + uint64_t(i) * x.fatLength, bps);
    // The shift turns the cluster index into sectors inside the cluster heap.
    if (x.rootCluster >= 2)
        marks->Add("Hauptverzeichnis",
                   x.clusterHeapOffset + (uint64_t(x.rootCluster - 2) << x.sectorsPerClusterShift), bps);
}

void AddNtfsMarks(const NtfsBootSector &n, MarkList *marks)
{
    const uint64_t bps = n.bytesPerSector;
    // The MFT and its mirror are given in clusters, so they are placed with the cluster size as
    // the unit.
    const uint64_t clusterBytes = bps * n.sectorsPerCluster;
    marks->Add("Bootsektor", 0, bps);
    // The total leaves out the last sector, where the backup lies.
    marks->Add("Bootsektor (Sicherung)", n.totalSectors, bps);
    marks->Add("MFT", n.mftCluster, clusterBytes);
    marks->Add("MFT-Spiegel", n.mftMirrorCluster, clusterBytes);
}

void AddExtMarks(const SectorReader &read, uint64_t volumeSectors, const ExtSuperblock &sb, MarkList *marks)
{
    // The superblock offset is in bytes, hence a unit of 1.
    marks->Add("Superblock", kExtSuperblockOffset, 1);
    marks->Add("Gruppendeskriptoren", ExtDescriptorBlock(sb), sb.blockSize);
    // Group 0's inode table, from its descriptor.
    const uint64_t descriptorSector = ExtDescriptorBlock(sb) * sb.blockSize / kSectorSize;
    unsigned char sector[kSectorSize];
    // If the descriptor sector lies outside the volume or cannot be read, the inode table mark is
    // skipped and the rest is still added.
    if (descriptorSector < volumeSectors && read(descriptorSector, 1, sector))
        marks->Add("Inode-Tabelle", DecodeExtGroupDescriptor(sector, sb.descriptorSize).inodeTable,
                   sb.blockSize);
    // Group 1 holds a copy of both, sparse superblocks or not.
    if (sb.groupCount > 1) {
        // Group 1 begins one group after the first data block. For example, with 1 KiB blocks,
        // first data block 1 and 8192 blocks per group, it begins at block 8193.
        const uint64_t group1 = uint64_t(sb.firstDataBlock) + sb.blocksPerGroup;
        marks->Add("Superblock (Sicherung)", group1, sb.blockSize);
        marks->Add("Gruppendeskriptoren (Sicherung)", group1 + 1, sb.blockSize);
    }
}

}  // namespace

std::vector<Landmark> FindVolumeLandmarks(const SectorReader &read, uint64_t volumeSectors)
{
    MarkList marks(volumeSectors);
    unsigned char first[kSectorSize];
    // An empty or unreadable volume gives no marks at all, not even an ext attempt.
    if (volumeSectors == 0 || !read(0, 1, first))
        return {};
    FatBootSector fat;
    ExfatBootSector exfat;
    NtfsBootSector ntfs;
    // The kind IdentifyBootSector chose picks the decoder and the mark builder; each of these
    // cases returns without trying ext.
    switch (IdentifyBootSector(first)) {
    case BootSectorKind::Exfat:
        DecodeExfatBootSector(first, &exfat);
        AddExfatMarks(exfat, &marks);
        return marks.Take();
    case BootSectorKind::Ntfs:
        DecodeNtfsBootSector(first, &ntfs);
        AddNtfsMarks(ntfs, &marks);
        return marks.Take();
    case BootSectorKind::Fat12:
    case BootSectorKind::Fat16:
    case BootSectorKind::Fat32:
        DecodeFatBootSector(first, &fat);
        AddFatMarks(fat, &marks);
        return marks.Take();
    case BootSectorKind::Unknown:
        break;
    }
    // ext keeps no boot sector signature, so only a sector 0 of no known kind leads to the
    // superblock at its fixed byte offset.
    constexpr uint64_t kSuperblockSector = kExtSuperblockOffset / kSectorSize;
    unsigned char superblock[kExtSuperblockSize];
    ExtSuperblock sb;
    // The volume must reach past the superblock's first sector, the whole superblock must be read,
    // and the magic number and sizes must decode, before any ext mark is added.
    if (volumeSectors > kSuperblockSector + 1 && read(kSuperblockSector, kExtSuperblockSize / kSectorSize, superblock) &&
        DecodeExtSuperblock(superblock, &sb))
        AddExtMarks(read, volumeSectors, sb, &marks);
    // A volume of no known kind returns an empty list.
    return marks.Take();
}

}  // namespace structures
