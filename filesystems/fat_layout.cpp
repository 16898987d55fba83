// SPDX-License-Identifier: Apache-2.0
// FAT12/16/32 and exFAT: the areas come from the boot sector itself (TSK's FAT header
// is not installed by Debian's libtsk-dev), the entry of an inode from TSK's numbering:
// the directory entries counted from the first sector after the FATs, from 3 on.
#include <string>

#include "boot_sector_decoding.h"
#include "exfat_boot_sector_layout.h"
#include "file_system_layout.h"

namespace filesystems {

namespace {

constexpr uint64_t kFirstEntryInode = 3;
constexpr uint64_t kEntriesPerSector = 512 / 32;

// Where the layout's areas lie, in the volume's 512-byte sectors; FSInfo and the
// backup boot sector are FAT32's, 0 elsewhere.
struct FatPlaces {
    bool exfat;
    uint64_t firstFat, sectorsPerFat;
    unsigned fatCount;
    uint64_t firstEntrySector, rootSectors, fsInfo, backupBoot;
};

FatPlaces PlacesOf(const structures::FatBootSector &f)
{
    const bool fat32 = f.kind == structures::BootSectorKind::Fat32;
    return {false, f.reservedSectors, f.sectorsPerFat, f.fatCount, f.firstDataSector - f.rootDirSectors,
            f.rootDirSectors, fat32 ? f.fsInfoSector : 0u, fat32 ? f.backupBootSector : 0u};
}

FatPlaces PlacesOf(const structures::ExfatBootSector &x)
{
    return {true, x.fatOffset, x.fatLength, x.fatCount, x.clusterHeapOffset, 0, 0, 0};
}

class FatLayout final : public FileSystemLayout {
public:
    FatLayout(TSK_FS_INFO *fs, const FatPlaces &places) : fs_(fs), p_(places) {}

    std::optional<RecordPlace> RecordOf(uint64_t inode) const override
    {
        if (inode < kFirstEntryInode || Synthetic(inode))
            return std::nullopt;
        const uint64_t index = inode - kFirstEntryInode;
        return RecordPlace{{p_.firstEntrySector + index / kEntriesPerSector, 1}, index % kEntriesPerSector * 32,
                           OwnerKind::Entry};
    }

    void AddAreas(VolumeIndex *index) const override
    {
        index->AddArea("boot sector", {0, 1});
        if (p_.exfat) {
            index->AddArea("boot region", {1, kExfatBootRegionSectors - 1});
            index->AddArea("backup boot region", {kExfatBootRegionSectors, kExfatBootRegionSectors});
        } else {
            index->AddArea("reserved sectors", {1, p_.firstFat > 1 ? p_.firstFat - 1 : 0});
            if (p_.fsInfo != 0 && p_.fsInfo < p_.firstFat)
                index->AddArea("FSInfo", {p_.fsInfo, 1});
            if (p_.backupBoot != 0 && p_.backupBoot < p_.firstFat)
                index->AddArea("backup boot sector", {p_.backupBoot, 1});
            index->AddArea("root directory", {p_.firstEntrySector, p_.rootSectors});
        }
        for (unsigned i = 0; i < p_.fatCount && i < 8; ++i)
            index->AddArea("FAT " + std::to_string(i + 1),
                           {p_.firstFat + uint64_t(i) * p_.sectorsPerFat, p_.sectorsPerFat});
    }

    const char *AreaOfFile(uint64_t inode) const override
    {
        // FAT32's and exFAT's root directory is a cluster chain like any other.
        return inode == fs_->root_inum ? "root directory" : nullptr;
    }

    // $MBR, $FAT1, $FAT2 and $OrphanFiles come after the last inode an entry can have.
    bool Synthetic(uint64_t inode) const override
    {
        return inode + p_.fatCount + 2 > fs_->last_inum;
    }

private:
    TSK_FS_INFO *fs_;
    FatPlaces p_;
};

}  // namespace

std::unique_ptr<FileSystemLayout> FatLayoutOf(TSK_FS_INFO *fs)
{
    unsigned char boot[512];
    if (fs->block_size != 512 || tsk_fs_read(fs, 0, reinterpret_cast<char *>(boot), sizeof boot) != sizeof boot)
        return nullptr;
    structures::ExfatBootSector exfat;
    structures::FatBootSector fat;
    if (fs->ftype == TSK_FS_TYPE_EXFAT)
        return structures::DecodeExfatBootSector(boot, &exfat) ? std::make_unique<FatLayout>(fs, PlacesOf(exfat))
                                                              : nullptr;
    return structures::DecodeFatBootSector(boot, &fat) ? std::make_unique<FatLayout>(fs, PlacesOf(fat)) : nullptr;
}

}  // namespace filesystems
