// SPDX-License-Identifier: Apache-2.0
// Disk images for tests: real files in a temporary folder, with a partition table and
// FAT volumes, made by the test itself.
#ifndef TARVIN_TEST_DISK_IMAGES_H
#define TARVIN_TEST_DISK_IMAGES_H

#include <cstdint>
#include <string>
#include <vector>

namespace testimg {

// A folder under $TMPDIR that is removed with everything in it when this goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;
    const std::string &path() const { return path_; }
    std::string file(const std::string &name) const { return path_ + "/" + name; }
private:
    std::string path_;
};

struct VolumeSpec {
    uint8_t type;        // MBR type byte: 0x01, 0x04, 0x06, 0x07, 0x0B, 0x0C, 0x0E, or another
    uint32_t sectors;    // size of the partition
    bool active = false; // primaries only
    std::string label = "TARVIN";
};

struct DiskSpec {
    uint32_t heads = 255;
    uint32_t sectorsPerTrack = 63;
    uint64_t totalSectors = 0;            // 0: just large enough for the partitions
    std::vector<VolumeSpec> primaries;     // placed from sector 63 on, track aligned
    std::vector<VolumeSpec> logicals;      // in one extended partition (type 0x05) after the primaries
};

// Where a partition ended up on the disk (absolute sectors).
struct PlacedVolume {
    uint8_t type;
    uint32_t start;
    uint32_t sectors;
    bool logical;
};

// Writes the image (sparse) and returns what lies where; FAT-formattable types get a
// real boot sector with BPB (hidden sectors = absolute start, disk geometry), FATs and
// a root directory holding the volume label.
std::vector<PlacedVolume> MakeDiskImage(const std::string &path, const DiskSpec &spec);

// The layout most tests use: 255 heads, 63 sectors per track; an active FAT16 primary
// (type 0x06) from sector 63 with 64,197 sectors (C:), then an extended partition
// holding one FAT16 logical drive of 32,067 sectors (D:).
std::vector<PlacedVolume> MakeStandardDisk(const std::string &path);

// A 1.44 MB FAT12 floppy volume without a partition table (becomes A:).
void MakeFloppyImage(const std::string &path, const std::string &label = "FLOPPY");

// Whole-file helpers for checking what reached the image.
std::vector<unsigned char> ReadFileBytes(const std::string &path, uint64_t offset, uint64_t count);
// WriteFileBytes creates the file when it is missing.
void WriteFileBytes(const std::string &path, uint64_t offset, const std::vector<unsigned char> &bytes);

}  // namespace testimg

#endif
