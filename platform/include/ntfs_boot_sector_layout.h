// SPDX-License-Identifier: Apache-2.0
// Where things sit in an NTFS boot sector. The OEM name and the first BPB fields share
// the FAT layout (fat_boot_sector_layout.h); these follow them.
#ifndef TARVIN_NTFS_BOOT_SECTOR_LAYOUT_H
#define TARVIN_NTFS_BOOT_SECTOR_LAYOUT_H

inline constexpr char kNtfsName[] = "NTFS    ";
inline constexpr unsigned kNtfsTotalSectorsAt = 40;  // 64 bits: the volume less its backup boot sector
inline constexpr unsigned kNtfsMftClusterAt = 48, kNtfsMftMirrorClusterAt = 56;
// Signed bytes: positive counts clusters, negative -n means 2^n bytes.
inline constexpr unsigned kNtfsClustersPerRecordAt = 64, kNtfsClustersPerIndexAt = 68;
inline constexpr unsigned kNtfsSerialAt = 72;  // 64 bits

#endif
