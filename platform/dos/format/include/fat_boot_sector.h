// SPDX-License-Identifier: Apache-2.0
// The BIOS parameter block of a FAT boot sector: the one codec both the formatter and
// the machine (volume detection, device parameters) use.
#ifndef TARVIN_FAT_BOOT_SECTOR_H
#define TARVIN_FAT_BOOT_SECTOR_H

#include <cstdint>

#include "fat_boot_sector_layout.h"
#include "sector_size.h"

namespace dos {

struct FatBpb {
    uint16_t bytesPerSector = kSectorSize;
    uint8_t sectorsPerCluster = 0;
    uint16_t reservedSectors = 0;
    uint8_t fatCount = 0;
    uint16_t rootEntries = 0;
    uint16_t totalSectors16 = 0;
    uint8_t media = 0;
    uint16_t sectorsPerFat = 0;
    uint16_t sectorsPerTrack = 0;
    uint16_t heads = 0;
    uint32_t hiddenSectors = 0;
    uint32_t totalSectors32 = 0;

    uint32_t totalSectors() const { return totalSectors16 ? totalSectors16 : totalSectors32; }
};

// `bpb` points at the BPB itself (boot sector byte 11, or byte 0 of a device parameter record).
void EncodeBpb(const FatBpb &value, unsigned char *bpb);
FatBpb DecodeBpb(const unsigned char *bpb);

// True when the 512-byte sector looks like a FAT boot sector we can trust for geometry:
// a jump, a sane BPB and the 55AA signature.
bool ReadPlausibleFatBootSector(const unsigned char *sector, FatBpb *bpb);

}  // namespace dos

#endif
