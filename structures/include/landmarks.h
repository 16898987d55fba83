// SPDX-License-Identifier: Apache-2.0
// The places on a disk and in a volume a user repairing it jumps to, each with the
// German name a menu lists it under (ASCII, so the same bytes in every code page).
#ifndef TARVIN_LANDMARKS_H
#define TARVIN_LANDMARKS_H

#include <cstdint>
#include <string>
#include <vector>

#include "sector_reader.h"

namespace structures {

struct Landmark {
    std::string name;  // "MBR", "EBR 1", "GPT-Kopf", "FAT 2", "MFT-Spiegel", ...
    uint64_t sector;   // 512-byte sectors from the start of what was read
};

struct PartitionPlace {
    int number = 0;    // as the table numbers it (MBR: 1-4, logical drives from 5); 0 for a disk without a table
    uint64_t start = 0;
    uint64_t sectors = 0;
};

struct DiskLandmarks {
    std::vector<Landmark> marks;              // MBR, EBRs, GPT headers and arrays with their backups
    std::vector<PartitionPlace> partitions;   // those that may hold a volume, in table order
};

// A disk of `diskSectors` whose tables count in `unit` bytes (512 or 4096). A GPT
// (one copy found) wins over the MBR's entries, whose protective entry it keeps. A disk
// whose sector 0 is a boot sector is one volume without a table.
DiskLandmarks FindDiskLandmarks(const SectorReader &read, uint64_t diskSectors, uint32_t unit);

// The volume from sector 0 of `read`, `volumeSectors` long: its boot sectors, FATs,
// root directory, FSInfo, MFT and its mirror, or superblock and group descriptors.
// Places past the volume's end are left out; nothing for a volume of no known kind.
std::vector<Landmark> FindVolumeLandmarks(const SectorReader &read, uint64_t volumeSectors);

}  // namespace structures

#endif
