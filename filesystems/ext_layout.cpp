// SPDX-License-Identifier: Apache-2.0
// ext2/3/4: the superblock, the group descriptors and each group's bitmaps and inode
// table, read from the descriptors themselves; an inode's record is its slot in its
// group's table.
#include <string>
#include <vector>

#include "ext_superblock_decoding.h"
#include "ext_superblock_layout.h"
#include "file_system_layout.h"

namespace filesystems {

namespace {

// More than a few million groups is no ext volume that TSK would have opened.
constexpr uint64_t kMostGroups = uint64_t(1) << 22;

class ExtLayout final : public FileSystemLayout {
public:
    ExtLayout(TSK_FS_INFO *fs, const structures::ExtSuperblock &sb) : fs_(fs), sb_(sb)
    {
        // With meta groups the descriptors are spread over the volume; their areas and
        // the inodes' records are left unsaid rather than guessed.
        if (!(sb_.incompat & kExtIncompatMetaGroups))
            ReadGroups();
    }

    std::optional<RecordPlace> RecordOf(uint64_t inode) const override
    {
        if (inode == 0 || sb_.inodesPerGroup == 0)
            return std::nullopt;
        const uint64_t group = (inode - 1) / sb_.inodesPerGroup;
        if (group >= groups_.size() || groups_[group].inodeTable == 0)
            return std::nullopt;
        const uint64_t byte = uint64_t(fs_->block_size) * groups_[group].inodeTable +
                              (inode - 1) % sb_.inodesPerGroup * sb_.inodeSize;
        return RecordPlace{{byte / 512, 1}, byte % 512, OwnerKind::Metadata};
    }

    void AddAreas(VolumeIndex *index) const override
    {
        // Byte 1024, whatever the block size; what lies before it is the boot sectors.
        index->AddArea("boot sector", {0, 2});
        index->AddArea("superblock", {2, 2});
        if (groups_.empty())
            return;
        const uint64_t descriptorBytes = groups_.size() * sb_.descriptorSize;
        index->AddArea("group descriptors",
                       BlocksToSectors(fs_, structures::ExtDescriptorBlock(sb_),
                                       (descriptorBytes + fs_->block_size - 1) / fs_->block_size));
        const uint64_t tableBlocks =
            (uint64_t(sb_.inodesPerGroup) * sb_.inodeSize + fs_->block_size - 1) / fs_->block_size;
        for (const structures::ExtGroupDescriptor &group : groups_) {
            if (group.inodeTable == 0)
                continue;
            index->AddArea("block bitmap", BlocksToSectors(fs_, group.blockBitmap, 1));
            index->AddArea("inode bitmap", BlocksToSectors(fs_, group.inodeBitmap, 1));
            index->AddArea("inode table", BlocksToSectors(fs_, group.inodeTable, tableBlocks));
        }
    }

    std::optional<uint64_t> HiddenAreaInode() const override
    {
        return sb_.journalInode != 0 ? std::optional<uint64_t>(sb_.journalInode) : std::nullopt;
    }

    const char *AreaOfFile(uint64_t inode) const override
    {
        return sb_.journalInode != 0 && inode == sb_.journalInode ? "journal" : nullptr;
    }

private:
    void ReadGroups()
    {
        const uint64_t count = sb_.groupCount;
        if (count == 0 || count > kMostGroups || sb_.inodeSize == 0)
            return;
        std::vector<unsigned char> table(count * sb_.descriptorSize);
        const TSK_OFF_T at = TSK_OFF_T(uint64_t(fs_->block_size) * structures::ExtDescriptorBlock(sb_));
        if (tsk_fs_read(fs_, at, reinterpret_cast<char *>(table.data()), table.size()) != ssize_t(table.size()))
            return;
        for (uint64_t i = 0; i < count; ++i) {
            structures::ExtGroupDescriptor group =
                structures::DecodeExtGroupDescriptor(table.data() + i * sb_.descriptorSize, sb_.descriptorSize);
            if (group.inodeTable > fs_->last_block)
                group.inodeTable = 0;
            groups_.push_back(group);
        }
    }

    TSK_FS_INFO *fs_;
    structures::ExtSuperblock sb_;
    std::vector<structures::ExtGroupDescriptor> groups_;
};

}  // namespace

std::unique_ptr<FileSystemLayout> ExtLayoutOf(TSK_FS_INFO *fs)
{
    unsigned char superblock[kExtSuperblockSize];
    structures::ExtSuperblock sb;
    if (tsk_fs_read(fs, kExtSuperblockOffset, reinterpret_cast<char *>(superblock), sizeof superblock) !=
            ssize_t(sizeof superblock) ||
        !structures::DecodeExtSuperblock(superblock, &sb) || sb.blockSize != fs->block_size)
        return nullptr;
    return std::make_unique<ExtLayout>(fs, sb);
}

}  // namespace filesystems
