// SPDX-License-Identifier: Apache-2.0
// Formats a FAT12 or FAT16 volume onto a file descriptor: boot sector with BPB, both
// FATs, the root directory with the volume label, and optional files in the root.
#ifndef TARVIN_FAT_VOLUME_WRITER_H
#define TARVIN_FAT_VOLUME_WRITER_H

#include <cstdint>
#include <string>
#include <vector>

namespace dos {

struct FatFile {
    std::string name;                    // 8.3, upper case, e.g. "LIESMICH.TXT"
    std::vector<unsigned char> content;  // stored as it stands
};

struct FatVolumeSpec {
    uint32_t sectors = 0;
    uint32_t hiddenSectors = 0;  // absolute start on its disk; 0 for a floppy
    uint16_t heads = 0;
    uint16_t sectorsPerTrack = 0;
    uint8_t media = 0xF8;
    uint8_t driveNumber = 0x80;  // BIOS drive number: 0x00 floppy, 0x80 hard disk
    uint16_t rootEntries = 512;
    std::string label = "NO NAME";
    uint32_t serial = 0;
    std::vector<FatFile> files;
};

// A 1.44 MB floppy: 2,880 sectors, 2 heads, 18 sectors per track, media F0, 224 root entries.
FatVolumeSpec Floppy144Spec(const std::string &label);

// Partition types this formatter fills (FAT12/FAT16 in their CHS and LBA forms).
bool IsFormattableFatType(uint8_t partitionType);

// Writes the volume starting at `firstSector` of `fd`. Returns 0, EINVAL when the volume
// cannot hold a FAT12/FAT16 file system or a file name is not 8.3, or the write's errno.
int WriteFatVolume(int fd, uint64_t firstSector, const FatVolumeSpec &spec);

}  // namespace dos

#endif
