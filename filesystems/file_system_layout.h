// SPDX-License-Identifier: Apache-2.0
// What TSK does not say in its common interface: where each file system keeps its own
// structures (FATs, MFT, inode tables) and the record of a given inode.
#ifndef TARVIN_FILE_SYSTEM_LAYOUT_H
#define TARVIN_FILE_SYSTEM_LAYOUT_H

#include <tsk/libtsk.h>

#include <cstdint>
#include <memory>
#include <optional>

#include "volume_index.h"

namespace filesystems {

// The record of an inode: the sectors it lies in and where in the first it starts.
struct RecordPlace {
    SectorSpan span;
    uint64_t byteOffset = 0;
    OwnerKind kind = OwnerKind::Metadata;
};

class FileSystemLayout {
public:
    virtual ~FileSystemLayout() = default;
    virtual std::optional<RecordPlace> RecordOf(uint64_t inode) const;
    virtual void AddAreas(VolumeIndex *index) const;
    // The area a file's data makes ("MFT" for the MFT's own record), or null.
    virtual const char *AreaOfFile(uint64_t inode) const;
    // TSK's own stand-ins that are no entry on the disk ($FAT1, $OrphanFiles).
    virtual bool Synthetic(uint64_t inode) const;
    // A stream that is no file's entry but is an area (the ext journal), by inode.
    virtual std::optional<uint64_t> HiddenAreaInode() const;
};

// The layout of TSK's open file system; a plain one for those without known areas.
std::unique_ptr<FileSystemLayout> LayoutOf(TSK_FS_INFO *fs);
std::unique_ptr<FileSystemLayout> FatLayoutOf(TSK_FS_INFO *fs);
std::unique_ptr<FileSystemLayout> NtfsLayoutOf(TSK_FS_INFO *fs);
std::unique_ptr<FileSystemLayout> ExtLayoutOf(TSK_FS_INFO *fs);

// A stretch of the file system's blocks in 512-byte sectors from the volume's start.
SectorSpan BlocksToSectors(const TSK_FS_INFO *fs, uint64_t firstBlock, uint64_t blockCount);

}  // namespace filesystems

#endif
