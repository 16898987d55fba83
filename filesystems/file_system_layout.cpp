// SPDX-License-Identifier: Apache-2.0
#include "file_system_layout.h"

namespace filesystems {

// These defaults say nothing: no record, no areas, no file area, nothing synthetic, no hidden
// stream; LayoutOf hands out this plain class for file systems without a layout of their own.
std::optional<RecordPlace> FileSystemLayout::RecordOf(uint64_t) const
{
    return std::nullopt;
}

void FileSystemLayout::AddAreas(VolumeIndex *) const {}

const char *FileSystemLayout::AreaOfFile(uint64_t) const
{
    return nullptr;
}

bool FileSystemLayout::Synthetic(uint64_t) const
{
    return false;
}

std::optional<uint64_t> FileSystemLayout::HiddenAreaInode() const
{
    return std::nullopt;
}

SectorSpan BlocksToSectors(const TSK_FS_INFO *fs, uint64_t firstBlock, uint64_t blockCount)
{
    // A block under 512 bytes gives 0 per block and an empty span, as does a product past 2^64;
    // with 4096-byte blocks, 3 blocks from block 10 become {80, 24}.
    const uint64_t perBlock = fs->block_size / 512;
    if (perBlock == 0 || firstBlock > UINT64_MAX / perBlock || blockCount > UINT64_MAX / perBlock)
        return {};
    return {firstBlock * perBlock, blockCount * perBlock};
}

namespace {

// ISO 9660 keeps its first 16 blocks of 2048 bytes for the system; the volume
// descriptors follow.
class IsoLayout final : public FileSystemLayout {
public:
    void AddAreas(VolumeIndex *index) const override
    {
        // 16 blocks of 2048 bytes make 64 sectors; the 4 descriptor sectors are one such block.
        index->AddArea("system area", {0, 64});
        index->AddArea("volume descriptors", {64, 4});
    }
};

}  // namespace

std::unique_ptr<FileSystemLayout> LayoutOf(TSK_FS_INFO *fs)
{
    if (TSK_FS_TYPE_ISISO9660(fs->ftype))
        return std::make_unique<IsoLayout>();
    std::unique_ptr<FileSystemLayout> layout;
    if (TSK_FS_TYPE_ISFAT(fs->ftype) || fs->ftype == TSK_FS_TYPE_EXFAT)
        layout = FatLayoutOf(fs);
    else if (TSK_FS_TYPE_ISNTFS(fs->ftype))
        layout = NtfsLayoutOf(fs);
    else if (TSK_FS_TYPE_ISEXT(fs->ftype))
        layout = ExtLayoutOf(fs);
    // A family whose own reader fails falls back to the plain layout, so a layout is returned in
    // every case.
    return layout ? std::move(layout) : std::make_unique<FileSystemLayout>();
}

}  // namespace filesystems
