// SPDX-License-Identifier: Apache-2.0
// NTFS: every structure is a file, so the areas are the MFT's, its mirror's and the
// log's data; an inode's record is its slot in the MFT, found through the MFT's runs.
#include <tsk/libtsk.h>
#include <tsk/fs/tsk_ntfs.h>

#include "boot_sector_decoding.h"
#include "file_system_layout.h"

namespace filesystems {

namespace {

// A fragmented MFT has a few hundred runs at most; this bounds a hostile list.
constexpr unsigned kMostMftRuns = 1u << 16;

class NtfsLayout final : public FileSystemLayout {
public:
    NtfsLayout(TSK_FS_INFO *fs, const std::optional<structures::NtfsBootSector> &boot)
        : fs_(fs), ntfs_(reinterpret_cast<NTFS_INFO *>(fs)), boot_(boot)
    {
    }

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
        // The backup lies in the sector after the last one the volume counts, in the
        // volume's own sectors; 128 bits, so no count can wrap.
        if (!boot_ || boot_->totalSectors == 0 || boot_->bytesPerSector < 512)
            return;
        const unsigned __int128 backupByte = (unsigned __int128)boot_->totalSectors * boot_->bytesPerSector;
        if (backupByte / 512 < UINT64_MAX)
            index->AddArea("backup boot sector", {uint64_t(backupByte / 512), boot_->bytesPerSector / 512u});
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
    std::optional<structures::NtfsBootSector> boot_;  // none when the decoder distrusts it
};

}  // namespace

std::unique_ptr<FileSystemLayout> NtfsLayoutOf(TSK_FS_INFO *fs)
{
    unsigned char boot[512];
    structures::NtfsBootSector decoded;
    if (tsk_fs_read(fs, 0, reinterpret_cast<char *>(boot), sizeof boot) == ssize_t(sizeof boot) &&
        structures::DecodeNtfsBootSector(boot, &decoded))
        return std::make_unique<NtfsLayout>(fs, decoded);
    return std::make_unique<NtfsLayout>(fs, std::nullopt);
}

}  // namespace filesystems
