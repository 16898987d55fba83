// SPDX-License-Identifier: Apache-2.0
// FAT12/16/32 and exFAT: the areas come from the boot sector itself (TSK's FAT header
// is not installed by Debian's libtsk-dev), the entry of an inode from TSK's numbering:
// the directory entries counted from the first sector after the FATs, from 3 on.
#include <algorithm>
#include <string>

#include "fat_boot_sector_layout.h"
#include "file_system_layout.h"
#include "little_endian_fields.h"

namespace filesystems {

namespace {

constexpr uint64_t kFirstEntryInode = 3;
constexpr uint64_t kEntriesPerSector = 512 / 32;
constexpr unsigned kFsInfoSectorAt = 48;
constexpr unsigned kBackupBootSectorAt = 50;
// exFAT's boot region: the boot sector, its extensions, OEM parameters and checksum;
// then the same twelve sectors again.
constexpr unsigned kExfatFatOffsetAt = 80, kExfatFatLengthAt = 84, kExfatHeapOffsetAt = 88;
constexpr unsigned kExfatFatCountAt = 110;
constexpr uint64_t kExfatBootRegion = 12;

class FatLayout final : public FileSystemLayout {
public:
    FatLayout(TSK_FS_INFO *fs, const unsigned char *boot) : fs_(fs)
    {
        exfat_ = fs->ftype == TSK_FS_TYPE_EXFAT;
        if (exfat_) {
            firstFat_ = ReadLe32(boot + kExfatFatOffsetAt);
            sectorsPerFat_ = ReadLe32(boot + kExfatFatLengthAt);
            fatCount_ = boot[kExfatFatCountAt];
            firstEntrySector_ = ReadLe32(boot + kExfatHeapOffsetAt);
            return;
        }
        firstFat_ = ReadLe16(boot + kBpbOffset + kBpbReservedSectorsAt);
        fatCount_ = boot[kBpbOffset + kBpbFatCountAt];
        sectorsPerFat_ = ReadLe16(boot + kBpbOffset + kBpbSectorsPerFatAt);
        if (sectorsPerFat_ == 0) {
            sectorsPerFat_ = ReadLe32(boot + kFat32SectorsPerFatAt);
            fsInfo_ = ReadLe16(boot + kFsInfoSectorAt);
            backupBoot_ = ReadLe16(boot + kBackupBootSectorAt);
        }
        const uint64_t rootEntries = ReadLe16(boot + kBpbOffset + kBpbRootEntriesAt);
        firstEntrySector_ = firstFat_ + uint64_t(fatCount_) * sectorsPerFat_;
        rootSectors_ = (rootEntries * 32 + 511) / 512;
    }

    std::optional<RecordPlace> RecordOf(uint64_t inode) const override
    {
        if (inode < kFirstEntryInode || Synthetic(inode))
            return std::nullopt;
        const uint64_t index = inode - kFirstEntryInode;
        return RecordPlace{{firstEntrySector_ + index / kEntriesPerSector, 1}, index % kEntriesPerSector * 32,
                           OwnerKind::Entry};
    }

    void AddAreas(VolumeIndex *index) const override
    {
        index->AddArea("boot sector", {0, 1});
        if (exfat_) {
            index->AddArea("boot region", {1, kExfatBootRegion - 1});
            index->AddArea("backup boot region", {kExfatBootRegion, kExfatBootRegion});
        } else {
            index->AddArea("reserved sectors", {1, firstFat_ > 1 ? firstFat_ - 1 : 0});
            if (fsInfo_ != 0 && fsInfo_ < firstFat_)
                index->AddArea("FSInfo", {fsInfo_, 1});
            if (backupBoot_ != 0 && backupBoot_ < firstFat_)
                index->AddArea("backup boot sector", {backupBoot_, 1});
            index->AddArea("root directory", {firstEntrySector_, rootSectors_});
        }
        for (unsigned i = 0; i < fatCount_ && i < 8; ++i)
            index->AddArea("FAT " + std::to_string(i + 1), {firstFat_ + uint64_t(i) * sectorsPerFat_, sectorsPerFat_});
    }

    const char *AreaOfFile(uint64_t inode) const override
    {
        // FAT32's and exFAT's root directory is a cluster chain like any other.
        return inode == fs_->root_inum ? "root directory" : nullptr;
    }

    // $MBR, $FAT1, $FAT2 and $OrphanFiles come after the last inode an entry can have.
    bool Synthetic(uint64_t inode) const override
    {
        return inode + fatCount_ + 2 > fs_->last_inum;
    }

private:
    TSK_FS_INFO *fs_;
    bool exfat_ = false;
    uint64_t firstFat_ = 0;
    uint64_t sectorsPerFat_ = 0;
    unsigned fatCount_ = 0;
    uint64_t firstEntrySector_ = 0;
    uint64_t rootSectors_ = 0;
    uint64_t fsInfo_ = 0;
    uint64_t backupBoot_ = 0;
};

}  // namespace

std::unique_ptr<FileSystemLayout> FatLayoutOf(TSK_FS_INFO *fs)
{
    unsigned char boot[512];
    if (fs->block_size != 512 || tsk_fs_read(fs, 0, reinterpret_cast<char *>(boot), sizeof boot) != sizeof boot)
        return nullptr;
    return std::make_unique<FatLayout>(fs, boot);
}

}  // namespace filesystems
