// SPDX-License-Identifier: Apache-2.0
// Where things sit in an exFAT boot sector. Sizes are powers of two, stored as shifts;
// sector counts are in the volume's own sectors.
#ifndef TARVIN_EXFAT_BOOT_SECTOR_LAYOUT_H
#define TARVIN_EXFAT_BOOT_SECTOR_LAYOUT_H

inline constexpr char kExfatName[] = "EXFAT   ";  // at the OEM name's place
inline constexpr unsigned kExfatPartitionOffsetAt = 64, kExfatVolumeLengthAt = 72;
inline constexpr unsigned kExfatFatOffsetAt = 80, kExfatFatLengthAt = 84;
inline constexpr unsigned kExfatClusterHeapOffsetAt = 88, kExfatClusterCountAt = 92;
inline constexpr unsigned kExfatRootClusterAt = 96, kExfatSerialAt = 100, kExfatRevisionAt = 104;
inline constexpr unsigned kExfatVolumeFlagsAt = 106, kExfatBytesPerSectorShiftAt = 108;
inline constexpr unsigned kExfatSectorsPerClusterShiftAt = 109, kExfatFatCountAt = 110;
inline constexpr unsigned kExfatDriveSelectAt = 111, kExfatPercentInUseAt = 112;

// The main boot region (boot sector, extended boot sectors, parameters, checksum) is 12
// sectors; its backup follows it.
inline constexpr unsigned kExfatBootRegionSectors = 12;

#endif
