// SPDX-License-Identifier: Apache-2.0
// A volume's first sector decoded by its file system: FAT12/16, FAT32, exFAT or NTFS.
// Each decoder checks what it needs to trust the sector; the derived counts never
// overflow, whatever the fields hold.
#ifndef TARVIN_BOOT_SECTOR_DECODING_H
#define TARVIN_BOOT_SECTOR_DECODING_H

#include <cstdint>
#include <string>

namespace structures {

enum class BootSectorKind { Unknown, Fat12, Fat16, Fat32, Exfat, Ntfs };

// Which decoder takes the 512 bytes: exFAT and NTFS by their names, FAT by a BPB that
// makes sense; Unknown for anything else.
BootSectorKind IdentifyBootSector(const unsigned char *sector);

struct FatBootSector {
    BootSectorKind kind = BootSectorKind::Unknown;  // Fat12, Fat16 or Fat32
    std::string oemName;  // the 8 bytes as stored
    uint16_t bytesPerSector = 0;
    uint8_t sectorsPerCluster = 0;
    uint16_t reservedSectors = 0;
    uint8_t fatCount = 0;
    uint16_t rootEntries = 0;
    uint16_t totalSectors16 = 0;
    uint8_t media = 0;
    uint16_t sectorsPerFat16 = 0;
    uint16_t sectorsPerTrack = 0, heads = 0;
    uint32_t hiddenSectors = 0, totalSectors32 = 0;
    // FAT32 only.
    uint32_t sectorsPerFat32 = 0;
    uint16_t extendedFlags = 0, version = 0;
    uint32_t rootCluster = 0;
    uint16_t fsInfoSector = 0, backupBootSector = 0;
    // The extended fields (where FAT32 keeps them for FAT32).
    uint8_t driveNumber = 0, extendedSignature = 0;
    uint32_t serial = 0;
    std::string label, fileSystemType;  // 11 and 8 bytes as stored
    // Derived, in the volume's sectors.
    uint32_t sectorsPerFat = 0;  // the 16-bit field, or FAT32's
    uint32_t totalSectors = 0;   // the 16-bit field, or the 32-bit one when it is 0
    uint32_t rootDirSectors = 0;
    uint64_t firstDataSector = 0;
    uint64_t clusterCount = 0;
};

// False when the BPB does not make sense (sector size, cluster size, counts).
bool DecodeFatBootSector(const unsigned char *sector, FatBootSector *out);

struct ExfatBootSector {
    uint64_t partitionOffset = 0, volumeLength = 0;
    uint32_t fatOffset = 0, fatLength = 0, clusterHeapOffset = 0, clusterCount = 0, rootCluster = 0;
    uint32_t serial = 0;
    uint16_t revision = 0, volumeFlags = 0;
    uint8_t bytesPerSectorShift = 0, sectorsPerClusterShift = 0, fatCount = 0, driveSelect = 0;
    uint8_t percentInUse = 0;
};

// False without the name "EXFAT" or with shifts outside what exFAT allows.
bool DecodeExfatBootSector(const unsigned char *sector, ExfatBootSector *out);

struct NtfsBootSector {
    uint16_t bytesPerSector = 0;
    uint32_t sectorsPerCluster = 0;  // the byte decoded: above 0x80 it is a power of two
    uint8_t media = 0;
    uint16_t sectorsPerTrack = 0, heads = 0;
    uint32_t hiddenSectors = 0;
    uint64_t totalSectors = 0, mftCluster = 0, mftMirrorCluster = 0;
    int8_t clustersPerRecord = 0, clustersPerIndex = 0;
    uint64_t recordBytes = 0, indexBytes = 0;  // 0 when the field makes no sense
    uint64_t serial = 0;
};

// False without the name "NTFS" or with a sector or cluster size NTFS cannot have.
bool DecodeNtfsBootSector(const unsigned char *sector, NtfsBootSector *out);

}  // namespace structures

#endif
