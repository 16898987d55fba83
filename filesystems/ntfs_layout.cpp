// SPDX-License-Identifier: Apache-2.0
// NTFS: every structure is a file, so the areas are the MFT's, its mirror's and the
// log's data; an inode's record is its slot in the MFT, found through the MFT's runs.
#include <tsk/libtsk.h>
#include <tsk/fs/tsk_ntfs.h>

#include "file_system_layout.h"
#include "little_endian_fields.h"

namespace filesystems {

namespace {

// A fragmented MFT has a few hundred runs at most; this bounds a hostile list.
constexpr unsigned kMostMftRuns = 1u << 16;

class NtfsLayout final : public FileSystemLayout {
public:
    explicit NtfsLayout(TSK_FS_INFO *fs) : fs_(fs), ntfs_(reinterpret_cast<NTFS_INFO *>(fs)) {}

    std::optional<RecordPlace> RecordOf(uint64_t inode) const override
    {
        const uint64_t recordSize = ntfs_->mft_rsize_b;
        if (!ntfs_->mft_data || recordSize < 512 || recordSize % 512 != 0 || inode > UINT64_MAX / recordSize)
            return std::nullopt;
        const uint64_t at = inode * recordSize;
        unsigned steps = 0;
        for (const TSK_FS_ATTR_RUN *run = ntfs_->mft_data->nrd.run; run && steps < kMostMftRuns;
             run = run->next, ++steps) {
            const uint64_t begin = uint64_t(run->offset) * fs_->block_size;
            const uint64_t length = uint64_t(run->len) * fs_->block_size;
            if (at < begin || at - begin >= length || (run->flags & TSK_FS_ATTR_RUN_FLAG_FILLER))
                continue;
            const SectorSpan blocks = BlocksToSectors(fs_, run->addr, 0);
            return RecordPlace{{blocks.first + (at - begin) / 512, recordSize / 512}, 0, OwnerKind::Metadata};
        }
        return std::nullopt;
    }

    void AddAreas(VolumeIndex *index) const override
    {
        index->AddArea("boot sector", {0, 1});
        // The backup lies in the sector after the last one the volume counts.
        const uint64_t volumeSectors = uint64_t(ReadLe32(ntfs_->fs->vol_size_s)) | uint64_t(ReadLe32(ntfs_->fs->vol_size_s + 4)) << 32;
        if (volumeSectors != 0 && volumeSectors < UINT64_MAX)
            index->AddArea("backup boot sector", {volumeSectors, 1});
    }

    const char *AreaOfFile(uint64_t inode) const override
    {
        switch (inode) {
        case NTFS_MFT_MFT:
            return "MFT";
        case NTFS_MFT_MFTMIR:
            return "MFT mirror";
        case NTFS_MFT_LOG:
            return "journal";
        default:
            return nullptr;
        }
    }

private:
    TSK_FS_INFO *fs_;
    NTFS_INFO *ntfs_;
};

}  // namespace

std::unique_ptr<FileSystemLayout> NtfsLayoutOf(TSK_FS_INFO *fs)
{
    return std::make_unique<NtfsLayout>(fs);
}

}  // namespace filesystems
