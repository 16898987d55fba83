// SPDX-License-Identifier: Apache-2.0
// The file systems of one drive or disk, read with The Sleuth Kit through a sector
// source: the partitions, and for each the index of who owns which sector, built on
// first use. Answers where a sector lies and which sectors hold a file.
#ifndef TARVIN_DEVICE_FILE_SYSTEMS_H
#define TARVIN_DEVICE_FILE_SYSTEMS_H

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sector_source.h"
#include "volume_index.h"

namespace filesystems {

// A stretch of the device as its partition table has it.
struct Partition {
    enum class Kind { Volume, Table, Free };
    Kind kind = Kind::Volume;
    std::string name;         // a volume's number on its disk ("1", "5"); "" for the whole device
    uint64_t first = 0;       // in the device's sectors
    uint64_t count = 0;
    std::string description;  // the table's word for its type ("DOS FAT16 (0x06)", "GPT Header")
};

// How far building an index got: entries met of about `total`, then the sectors of the
// allocation map.
struct BuildProgress {
    uint64_t done = 0;
    uint64_t total = 0;
};
using ProgressCallback = std::function<void(const BuildProgress &)>;

struct PlacedOwner {
    OwnerKind kind = OwnerKind::Data;
    std::string path;  // as stored
    uint64_t inode = 0;
    uint64_t byteOffset = 0;
    bool deleted = false;
};

struct SectorPlace {
    std::optional<Partition> partition;  // the stretch of the table the sector lies in
    std::string fileSystem;              // "fat16", "ntfs", "ext4", ...; "unknown file system"; "" outside volumes
    std::string area;                    // "FAT 1", "MFT", "inode table", "data", "unallocated", "slack", ...
    std::vector<PlacedOwner> owners;
};

class DeviceFileSystems {
public:
    // The source must outlive this.
    explicit DeviceFileSystems(const SectorSource &source);
    ~DeviceFileSystems();
    DeviceFileSystems(const DeviceFileSystems &) = delete;
    DeviceFileSystems &operator=(const DeviceFileSystems &) = delete;

    // The table's stretches in the device's order; the whole device as one volume when
    // no table is found.
    const std::vector<Partition> &Layout() const { return layout_; }
    // TSK's name of a volume's file system, or "unknown file system".
    std::string FileSystemName(size_t part);
    // The volume's index, built on first use; null when cancelled or TSK reads no file
    // system there.
    const VolumeIndex *Index(size_t part, const ProgressCallback &progress, const std::atomic<bool> &cancel);

    // Null when cancelled; a sector past the device's end gives an empty place.
    std::optional<SectorPlace> Where(uint64_t sector, const ProgressCallback &progress,
                                     const std::atomic<bool> &cancel);
    // The data runs of the file at `path` in the device's sectors, from the first volume
    // that has it; null when none has it or when cancelled.
    std::optional<std::vector<SectorSpan>> FileRuns(std::string_view path, const ProgressCallback &progress,
                                                    const std::atomic<bool> &cancel);

private:
    struct Volume;
    Volume *OpenVolume(size_t part);

    const SectorSource &source_;
    struct Image;
    std::unique_ptr<Image> image_;
    std::vector<Partition> layout_;
    std::vector<std::unique_ptr<Volume>> volumes_;  // by layout index; null until opened
};

}  // namespace filesystems

#endif
