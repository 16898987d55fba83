// SPDX-License-Identifier: Apache-2.0
#include "index_builder.h"

#include <algorithm>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "file_system_layout.h"

namespace filesystems {

namespace {

// What the index can number, and what one stream may list before it is judged hostile.
constexpr uint64_t kMostEntries = (uint64_t(1) << 29) - 1;
// Caps the run steps AddStreamRuns takes in one attribute's list at 4,194,304, so a huge or
// endless list still ends the loop.
constexpr uint64_t kMostRunsPerStream = uint64_t(1) << 22;
constexpr uint64_t kProgressEvery = 256;

struct FileCloser {
    void operator()(TSK_FS_FILE *file) const { tsk_fs_file_close(file); }
};

// VisitEntry and AddFile share this through the walk's void* context. The progress and cancel
// members are references, so the caller's objects must outlive the walk.
struct Walk {
    TSK_FS_INFO *fs;
    const FileSystemLayout *layout;
    VolumeIndex *index;
    const ProgressCallback &progress;
    const std::atomic<bool> &cancel;
    uint64_t mostEntries;
    uint64_t entries = 0;
    bool cancelled = false;
    std::unordered_map<std::string, uint32_t> directories;  // TSK's path of a directory, "DIR/SUB/"
    std::unordered_set<uint64_t> inodesDone;                // hard links share one inode's runs
};

void ReportProgress(const Walk &walk, uint64_t done, uint64_t total)
{
    if (walk.progress)
        walk.progress({std::min(done, total), total});
}

// One stream's runs: the part of the data stream past its size (rounded up to whole
// sectors) is slack; other streams have no slack of their own to tell.
void AddStreamRuns(Walk &walk, const TSK_FS_ATTR *attr, bool dataStream, uint32_t entry, const char *area)
{
    // The stream size is rounded up to whole sectors, with a negative size taken as 0: a size of
    // 1000 gives 1024.
    const uint64_t dataEnd = (uint64_t(std::max<TSK_OFF_T>(attr->size, 0)) + 511) / 512 * 512;
    uint64_t steps = 0;
    for (const TSK_FS_ATTR_RUN *run = attr->nrd.run; run && steps < kMostRunsPerStream; run = run->next, ++steps) {
        // Filler and sparse runs have no sectors on disk, and a zero-length run adds nothing.
        if (run->flags & (TSK_FS_ATTR_RUN_FLAG_FILLER | TSK_FS_ATTR_RUN_FLAG_SPARSE) || run->len == 0)
            continue;
        // Runs that start or end past the last block are dropped; the end test subtracts rather
        // than adding addr and len.
        if (run->addr > walk.fs->last_block || run->len > walk.fs->last_block - run->addr + 1)
            continue;
        const SectorSpan span = BlocksToSectors(walk.fs, run->addr, run->len);
        const SectorSpan offsetInSectors = BlocksToSectors(walk.fs, run->offset, 0);
        if (span.count == 0)
            continue;
        // The area is added before the entry check, so the area-only journal still marks its area;
        // AddFile passes a name only for the data stream.
        if (area)
            walk.index->AddArea(area, span);
        if (entry == UINT32_MAX)
            continue;
        const uint64_t begin = offsetInSectors.first * 512;
        if (!dataStream) {
            walk.index->AddRun(OwnerKind::Attribute, entry, span, begin);
            continue;
        }
        // Sectors below dataEnd are data and the rest are slack. A size of 1000 gives dataEnd
        // 1024, so an 8-sector run at offset 0 is 2 data sectors plus 6 slack starting at byte
        // 1024. A run starting at byte 4096 is all slack.
        const uint64_t dataSectors = begin >= dataEnd ? 0 : std::min(span.count, (dataEnd - begin) / 512);
        walk.index->AddRun(OwnerKind::Data, entry, {span.first, dataSectors}, begin);
        walk.index->AddRun(OwnerKind::Slack, entry, {span.first + dataSectors, span.count - dataSectors},
                           begin + dataSectors * 512);
    }
}

// `entry` UINT32_MAX: the file is an area only (the ext journal).
void AddFile(Walk &walk, TSK_FS_FILE *file, uint32_t entry)
{
    const uint64_t inode = file->meta->addr;
    // Whichever entry reaches an inode first gets its record and runs. A later name for the same
    // inode gets none, whether it is a hard link or a name met in the walk after the root or
    // hidden file were added here.
    if (!walk.inodesDone.insert(inode).second)
        return;
    if (entry != UINT32_MAX)
        if (const std::optional<RecordPlace> record = walk.layout->RecordOf(inode))
            walk.index->AddRun(record->kind, entry, record->span, record->byteOffset);
    const char *area = walk.layout->AreaOfFile(inode);
    // The default attribute is taken as the data stream, and it is told apart from the others by
    // pointer.
    const TSK_FS_ATTR *data = tsk_fs_file_attr_get(file);
    const int count = tsk_fs_file_attr_getsize(file);
    for (int i = 0; i < count && i < 4096; ++i) {
        const TSK_FS_ATTR *attr = tsk_fs_file_attr_get_idx(file, i);
        if (!attr || !(attr->flags & TSK_FS_ATTR_NONRES))
            continue;
        AddStreamRuns(walk, attr, attr == data, entry, attr == data ? area : nullptr);
    }
    tsk_error_reset();
}

TSK_WALK_RET_ENUM VisitEntry(TSK_FS_FILE *file, const char *path, void *context)
{
    Walk &walk = *static_cast<Walk *>(context);
    if (walk.cancel.load(std::memory_order_relaxed)) {
        walk.cancelled = true;
        return TSK_WALK_STOP;
    }
    if (!file->name || !file->name->name || TSK_FS_ISDOT(file->name->name))
        return TSK_WALK_CONT;
    const TSK_FS_NAME *name = file->name;
    if (walk.layout->Synthetic(name->meta_addr) || name->type == TSK_FS_NAME_TYPE_VIRT_DIR)
        return TSK_WALK_CONT;
    // Past the cap the walk stops without setting cancelled, so the entries gathered so far are
    // still sealed and returned.
    if (++walk.entries > walk.mostEntries)
        return TSK_WALK_STOP;
    const std::string parentPath = path ? path : "";
    const auto parent = walk.directories.find(parentPath);
    const bool deleted = name->flags & TSK_FS_NAME_FLAG_UNALLOC;
    const bool directory =
        name->type == TSK_FS_NAME_TYPE_DIR || (file->meta && file->meta->type == TSK_FS_META_TYPE_DIR);
    const uint32_t entry =
        walk.index->AddEntry(name->name, parent == walk.directories.end() ? 0 : parent->second, name->meta_addr,
                             file->meta ? uint64_t(std::max<TSK_OFF_T>(file->meta->size, 0)) : 0, directory, deleted);
    if (directory)
        walk.directories.emplace(parentPath + name->name + "/", entry);
    // A deleted name whose inode is in use again names another file's data.
    if (file->meta && !(deleted && (file->meta->flags & TSK_FS_META_FLAG_ALLOC)))
        AddFile(walk, file, entry);
    if (walk.entries % kProgressEvery == 0)
        ReportProgress(walk, walk.entries, walk.fs->inum_count);
    return TSK_WALK_CONT;
}

struct BlockWalk {
    TSK_FS_INFO *fs;
    VolumeIndex *index;
    const ProgressCallback &progress;
    const std::atomic<bool> &cancel;
    bool cancelled = false;
};

TSK_WALK_RET_ENUM VisitUnallocated(const TSK_FS_BLOCK *block, void *context)
{
    BlockWalk &walk = *static_cast<BlockWalk *>(context);
    // Cancel and progress are checked only at blocks whose address is a multiple of 65,536, and
    // only when such a block is unallocated.
    if ((block->addr & 0xFFFF) == 0) {
        if (walk.cancel.load(std::memory_order_relaxed)) {
            walk.cancelled = true;
            return TSK_WALK_STOP;
        }
        if (walk.progress)
            walk.progress({block->addr, walk.fs->last_block});
    }
    walk.index->AddUnallocated(BlocksToSectors(walk.fs, block->addr, 1));
    return TSK_WALK_CONT;
}

TSK_FS_FILE *OpenInode(TSK_FS_INFO *fs, uint64_t inode)
{
    TSK_FS_FILE *file = tsk_fs_file_open_meta(fs, nullptr, inode);
    tsk_error_reset();
    return file && file->meta ? file : (tsk_fs_file_close(file), nullptr);
}

}  // namespace

// Order matters: the root must be the first entry, since AddEntry makes entry 0 its own parent,
// and Seal must run after every add.
std::optional<VolumeIndex> BuildVolumeIndex(TSK_FS_INFO *fs, uint64_t volumeSectors,
                                            const ProgressCallback &progress, const std::atomic<bool> &cancel)
{
    VolumeIndex index;
    const std::unique_ptr<FileSystemLayout> layout = LayoutOf(fs);
    // Each 512-byte sector holds at most 16 entries of 32 bytes, plus 1024 spare, so a 1000-sector
    // volume allows 17,024 entries. kMostEntries keeps entry numbers within the 29 bits
    // VolumeIndex packs into a run.
    Walk walk{fs, layout.get(), &index, progress, cancel, std::min(kMostEntries, volumeSectors * 16 + 1024), 0, false, {}, {}};
    layout->AddAreas(&index);

    const std::unique_ptr<TSK_FS_FILE, FileCloser> root(OpenInode(fs, fs->root_inum));
    // The root is entry 0 even when it cannot be opened, and in that case its size is 0.
    index.AddEntry("", 0, fs->root_inum, root ? uint64_t(std::max<TSK_OFF_T>(root->meta->size, 0)) : 0, true, false);
    walk.directories.emplace("", 0);
    if (root)
        AddFile(walk, root.get(), 0);
    // It is added with no entry, so the hidden file only marks its area; its inode is then done
    // for the walk.
    if (const std::optional<uint64_t> hidden = layout->HiddenAreaInode())
        if (const std::unique_ptr<TSK_FS_FILE, FileCloser> file(OpenInode(fs, *hidden)); file)
            AddFile(walk, file.get(), UINT32_MAX);

    tsk_fs_dir_walk(fs, fs->root_inum,
                    TSK_FS_DIR_WALK_FLAG_ENUM(TSK_FS_DIR_WALK_FLAG_ALLOC | TSK_FS_DIR_WALK_FLAG_UNALLOC |
                                              TSK_FS_DIR_WALK_FLAG_RECURSE | TSK_FS_DIR_WALK_FLAG_NOORPHAN),
                    VisitEntry, &walk);
    tsk_error_reset();
    if (walk.cancelled)
        return std::nullopt;

    BlockWalk blocks{fs, &index, progress, cancel};
    tsk_fs_block_walk(fs, fs->first_block, fs->last_block,
                      TSK_FS_BLOCK_WALK_FLAG_ENUM(TSK_FS_BLOCK_WALK_FLAG_UNALLOC | TSK_FS_BLOCK_WALK_FLAG_AONLY),
                      VisitUnallocated, &blocks);
    tsk_error_reset();
    if (blocks.cancelled)
        return std::nullopt;
    index.Seal(volumeSectors);
    return index;
}

}  // namespace filesystems
