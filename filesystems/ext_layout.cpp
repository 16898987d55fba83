// SPDX-License-Identifier: Apache-2.0
// ext2/3/4: the superblock, the group descriptors and each group's bitmaps and inode
// table, read from the descriptors themselves; an inode's record is its slot in its
// group's table.
#include <tsk/libtsk.h>
#include <tsk/fs/tsk_ext2fs.h>

#include <string>
#include <vector>

#include "file_system_layout.h"
#include "little_endian_fields.h"

namespace filesystems {

namespace {

constexpr uint32_t kIncompat64Bit = 0x80;
constexpr uint32_t kIncompatMetaGroups = 0x10;
// Descriptor fields: the low halves, then the high halves of 64-bit file systems.
constexpr unsigned kBlockBitmapAt = 0, kInodeBitmapAt = 4, kInodeTableAt = 8;
constexpr unsigned kBlockBitmapHighAt = 0x20, kInodeBitmapHighAt = 0x24, kInodeTableHighAt = 0x28;
// More than a few million groups is no ext volume that TSK would have opened.
constexpr uint64_t kMostGroups = uint64_t(1) << 22;

struct Group {
    uint64_t blockBitmap;
    uint64_t inodeBitmap;
    uint64_t inodeTable;
};

class ExtLayout final : public FileSystemLayout {
public:
    explicit ExtLayout(TSK_FS_INFO *fs) : fs_(fs), ext_(reinterpret_cast<EXT2FS_INFO *>(fs))
    {
        const ext2fs_sb *sb = ext_->fs;
        inodesPerGroup_ = ReadLe32(sb->s_inodes_per_group);
        journalInode_ = ReadLe32(sb->s_journal_inum);
        const uint32_t incompat = ReadLe32(sb->s_feature_incompat);
        descriptorSize_ = 32;
        if (incompat & kIncompat64Bit) {
            const unsigned said = ReadLe16(sb->s_desc_size);
            descriptorSize_ = said >= 64 && said <= 1024 ? said : 64;
        }
        // With meta groups the descriptors are spread over the volume; their areas and
        // the inodes' records are left unsaid rather than guessed.
        if (!(incompat & kIncompatMetaGroups))
            ReadGroups();
    }

    std::optional<RecordPlace> RecordOf(uint64_t inode) const override
    {
        if (inode == 0 || inodesPerGroup_ == 0)
            return std::nullopt;
        const uint64_t group = (inode - 1) / inodesPerGroup_;
        if (group >= groups_.size() || groups_[group].inodeTable == 0)
            return std::nullopt;
        const uint64_t byte = uint64_t(fs_->block_size) * groups_[group].inodeTable +
                              (inode - 1) % inodesPerGroup_ * ext_->inode_size;
        return RecordPlace{{byte / 512, 1}, byte % 512, OwnerKind::Metadata};
    }

    void AddAreas(VolumeIndex *index) const override
    {
        // Byte 1024, whatever the block size; what lies before it is the boot sectors.
        index->AddArea("boot sector", {0, 2});
        index->AddArea("superblock", {2, 2});
        if (groups_.empty())
            return;
        const uint64_t descriptorBytes = groups_.size() * descriptorSize_;
        index->AddArea("group descriptors",
                       BlocksToSectors(fs_, ext_->first_data_block + 1,
                                       (descriptorBytes + fs_->block_size - 1) / fs_->block_size));
        const uint64_t tableBlocks =
            (uint64_t(inodesPerGroup_) * ext_->inode_size + fs_->block_size - 1) / fs_->block_size;
        for (const Group &group : groups_) {
            if (group.inodeTable == 0)
                continue;
            index->AddArea("block bitmap", BlocksToSectors(fs_, group.blockBitmap, 1));
            index->AddArea("inode bitmap", BlocksToSectors(fs_, group.inodeBitmap, 1));
            index->AddArea("inode table", BlocksToSectors(fs_, group.inodeTable, tableBlocks));
        }
    }

    std::optional<uint64_t> HiddenAreaInode() const override
    {
        return journalInode_ != 0 ? std::optional<uint64_t>(journalInode_) : std::nullopt;
    }

    const char *AreaOfFile(uint64_t inode) const override
    {
        return journalInode_ != 0 && inode == journalInode_ ? "journal" : nullptr;
    }

private:
    void ReadGroups()
    {
        const uint64_t count = ext_->groups_count;
        if (count == 0 || count > kMostGroups || ext_->inode_size == 0)
            return;
        std::vector<unsigned char> table(count * descriptorSize_);
        const TSK_OFF_T at = TSK_OFF_T(uint64_t(fs_->block_size) * (ext_->first_data_block + 1));
        if (tsk_fs_read(fs_, at, reinterpret_cast<char *>(table.data()), table.size()) != ssize_t(table.size()))
            return;
        const bool wide = descriptorSize_ >= 64;
        for (uint64_t i = 0; i < count; ++i) {
            const unsigned char *d = table.data() + i * descriptorSize_;
            auto field = [&](unsigned low, unsigned high) {
                return uint64_t(ReadLe32(d + low)) | (wide ? uint64_t(ReadLe32(d + high)) << 32 : 0);
            };
            Group group{field(kBlockBitmapAt, kBlockBitmapHighAt), field(kInodeBitmapAt, kInodeBitmapHighAt),
                        field(kInodeTableAt, kInodeTableHighAt)};
            if (group.inodeTable > fs_->last_block)
                group.inodeTable = 0;
            groups_.push_back(group);
        }
    }

    TSK_FS_INFO *fs_;
    EXT2FS_INFO *ext_;
    uint32_t inodesPerGroup_ = 0;
    uint32_t journalInode_ = 0;
    unsigned descriptorSize_ = 32;
    std::vector<Group> groups_;
};

}  // namespace

std::unique_ptr<FileSystemLayout> ExtLayoutOf(TSK_FS_INFO *fs)
{
    return std::make_unique<ExtLayout>(fs);
}

}  // namespace filesystems
