// SPDX-License-Identifier: Apache-2.0
#include "device_file_systems.h"

#include <tsk/libtsk.h>

#include "index_builder.h"
#include "partition_layout.h"
#include "sector_image.h"

namespace filesystems {

namespace {

constexpr const char kUnknown[] = "unknown file system";

// Lets unique_ptr release a TSK file system through tsk_fs_close.
struct FileSystemCloser {
    void operator()(TSK_FS_INFO *fs) const { tsk_fs_close(fs); }
};

}  // namespace

// The volumes' file systems are opened on this image; volumes_ is declared after image_, so they
// are destroyed first and the image outlives them.
struct DeviceFileSystems::Image {
    ImageHandle handle;
};

struct DeviceFileSystems::Volume {
    std::unique_ptr<TSK_FS_INFO, FileSystemCloser> fs;  // null: TSK reads no file system here
    std::optional<VolumeIndex> index;
};

DeviceFileSystems::DeviceFileSystems(const SectorSource &source)
    : source_(source), image_(std::make_unique<Image>())
{
    image_->handle = OpenSectorImage(source_);
    // Without an image the layout stays empty, so every part index is out of range and Where gives
    // an empty place.
    layout_ = image_->handle ? ReadPartitionLayout(image_->handle.get(), source_.sectorCount)
                             : std::vector<Partition>{};
    // One slot per stretch of the layout, null until OpenVolume fills it.
    volumes_.resize(layout_.size());
}

DeviceFileSystems::~DeviceFileSystems() = default;

DeviceFileSystems::Volume *DeviceFileSystems::OpenVolume(size_t part)
{
    // Only Volume stretches get a file system; table and free stretches give null.
    if (part >= layout_.size() || layout_[part].kind != Partition::Kind::Volume)
        return nullptr;
    // Opened at most once: a failed detection is kept too, as a Volume whose fs is null, so TSK is
    // not asked again.
    if (!volumes_[part]) {
        volumes_[part] = std::make_unique<Volume>();
        // The offset is in bytes: a volume starting at sector 63 is opened at byte 32256.
        volumes_[part]->fs.reset(
            tsk_fs_open_img(image_->handle.get(), TSK_OFF_T(layout_[part].first * 512), TSK_FS_TYPE_DETECT));
        // Clears the error TSK records when detection fails, so it is not left standing for later
        // TSK calls.
        tsk_error_reset();
    }
    return volumes_[part].get();
}

std::string DeviceFileSystems::FileSystemName(size_t part)
{
    const Volume *volume = OpenVolume(part);
    if (!volume || !volume->fs)
        return kUnknown;
    // Falls back to the fixed text when TSK has no name for the type.
    const char *name = tsk_fs_type_toname(volume->fs->ftype);
    return name ? name : kUnknown;
}

const VolumeIndex *DeviceFileSystems::Index(size_t part, const ProgressCallback &progress,
                                            const std::atomic<bool> &cancel)
{
    Volume *volume = OpenVolume(part);
    if (!volume || !volume->fs)
        return nullptr;
    // Only a built index is kept; a cancelled build leaves nothing, so the next call starts over.
    if (!volume->index)
        volume->index = BuildVolumeIndex(volume->fs.get(), layout_[part].count, progress, cancel);
    return volume->index ? &*volume->index : nullptr;
}

std::optional<SectorPlace> DeviceFileSystems::Where(uint64_t sector, const ProgressCallback &progress,
                                                    const std::atomic<bool> &cancel)
{
    SectorPlace place;
    // layout_.size() stands for no stretch found.
    size_t found = layout_.size();
    for (size_t i = 0; i < layout_.size(); ++i) {
        const Partition &part = layout_[i];
        // Written as a difference, so first + count cannot overflow.
        const bool inside = sector >= part.first && sector - part.first < part.count;
        // The narrowest stretch holding the sector wins: with a 1000-sector stretch and a
        // 200-sector volume inside it, a sector in both goes to the volume; on equal sizes the
        // earlier one stays.
        if (inside && (found == layout_.size() || part.count < layout_[found].count))
            found = i;
    }
    // Outside every stretch the place has no partition and empty strings, not null.
    if (found == layout_.size())
        return place;
    place.partition = layout_[found];
    if (place.partition->kind != Partition::Kind::Volume) {
        place.area = place.partition->kind == Partition::Kind::Table ? place.partition->description : "unallocated";
        return place;
    }
    place.fileSystem = FileSystemName(found);
    const Volume *volume = OpenVolume(found);
    // volume is not null here, since found names a Volume stretch in range; a volume TSK cannot
    // read gives only its file system name.
    if (!volume->fs)
        return place;
    const VolumeIndex *index = Index(found, progress, cancel);
    // The file system is open, so a null index can only mean the build was cancelled.
    if (!index)
        return std::nullopt;
    // The index counts sectors from the volume's start.
    const uint64_t inVolume = sector - place.partition->first;
    place.area = index->Area(inVolume);
    if (place.area.empty())
        place.area = "past the file system";
    for (const SectorOwner &owner : index->Owners(inVolume)) {
        const TreeEntry entry = index->Entry(owner.entry);
        place.owners.push_back({owner.kind, index->PathOf(owner.entry), entry.inode, owner.byteOffset, entry.deleted});
    }
    return place;
}

std::optional<std::vector<SectorSpan>> DeviceFileSystems::FileRuns(std::string_view path,
                                                                   const ProgressCallback &progress,
                                                                   const std::atomic<bool> &cancel)
{
    // Volumes are searched in layout order and the first that has the path wins; unreadable
    // volumes are skipped, while a cancelled index ends the whole search.
    for (size_t part = 0; part < layout_.size(); ++part) {
        const Volume *volume = OpenVolume(part);
        if (!volume || !volume->fs)
            continue;
        const VolumeIndex *index = Index(part, progress, cancel);
        if (!index)
            return std::nullopt;
        const std::optional<uint32_t> entry = index->FindPath(path);
        if (!entry)
            continue;
        std::vector<SectorSpan> runs = index->DataRuns(*entry);
        // Moves the runs from volume sectors to device sectors.
        for (SectorSpan &run : runs)
            run.first += layout_[part].first;
        return runs;
    }
    return std::nullopt;
}

}  // namespace filesystems
