// SPDX-License-Identifier: Apache-2.0
// The BIOS parameter block of a FAT boot sector: the one codec both the formatter and
// the machine (volume detection, device parameters) use.
#ifndef TARVIN_FAT_BOOT_SECTOR_H
#define TARVIN_FAT_BOOT_SECTOR_H

#include <cstdint>

#include "sector_size.h"

namespace dos {

constexpr unsigned kBpbOffset = 11;  // the BPB follows the jump and the OEM name
constexpr unsigned kBpbLength = 25;  // up to and including the 32-bit total sectors

// Offsets of the fields inside the BPB; the drive's device parameter record repeats them.
constexpr unsigned kBpbBytesPerSectorAt = 0, kBpbSectorsPerClusterAt = 2, kBpbReservedSectorsAt = 3;
constexpr unsigned kBpbFatCountAt = 5, kBpbRootEntriesAt = 6, kBpbTotalSectors16At = 8, kBpbMediaAt = 10;
constexpr unsigned kBpbSectorsPerFatAt = 11, kBpbSectorsPerTrackAt = 13, kBpbHeadsAt = 15;
constexpr unsigned kBpbHiddenSectorsAt = 17, kBpbTotalSectors32At = 21;
static_assert(kBpbTotalSectors32At + 4 == kBpbLength);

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
