// SPDX-License-Identifier: Apache-2.0
// Where things sit in a FAT boot sector: the jump, the OEM name, the BIOS parameter block
// and the extended fields after it. The BPB's own fields are counted from its start,
// since a drive's device parameter record carries the BPB at its byte 0.
#ifndef TARVIN_FAT_BOOT_SECTOR_LAYOUT_H
#define TARVIN_FAT_BOOT_SECTOR_LAYOUT_H

inline constexpr unsigned kBootJumpAt = 0;      // E9 xx xx, or EB xx 90
inline constexpr unsigned kOemNameAt = 3;
inline constexpr unsigned kOemNameLength = 8;
inline constexpr unsigned kBpbOffset = 11;       // the BPB follows the jump and the OEM name
inline constexpr unsigned kBpbLength = 25;       // up to and including the 32-bit total sectors
static_assert(kOemNameAt + kOemNameLength == kBpbOffset);

// Offsets of the fields inside the BPB.
inline constexpr unsigned kBpbBytesPerSectorAt = 0, kBpbSectorsPerClusterAt = 2, kBpbReservedSectorsAt = 3;
inline constexpr unsigned kBpbFatCountAt = 5, kBpbRootEntriesAt = 6, kBpbTotalSectors16At = 8, kBpbMediaAt = 10;
inline constexpr unsigned kBpbSectorsPerFatAt = 11, kBpbSectorsPerTrackAt = 13, kBpbHeadsAt = 15;
inline constexpr unsigned kBpbHiddenSectorsAt = 17, kBpbTotalSectors32At = 21;
static_assert(kBpbTotalSectors32At + 4 == kBpbLength);

// After the BPB, FAT12 and FAT16 volumes carry the extended fields; FAT32 has its 32-bit
// FAT size where they would start.
inline constexpr unsigned kFat32SectorsPerFatAt = kBpbOffset + kBpbLength;
inline constexpr unsigned kBootDriveNumberAt = kBpbOffset + kBpbLength;
inline constexpr unsigned kExtendedBootSignatureAt = 38;  // 29: serial, label and type follow
inline constexpr unsigned kVolumeSerialAt = 39;
inline constexpr unsigned kVolumeLabelAt = 43;
inline constexpr unsigned kVolumeLabelLength = 11;
inline constexpr unsigned kFileSystemTypeAt = 54;
inline constexpr unsigned kFileSystemTypeLength = 8;
inline constexpr unsigned kBootCodeAt = 62;
static_assert(kVolumeLabelAt + kVolumeLabelLength == kFileSystemTypeAt);
static_assert(kFileSystemTypeAt + kFileSystemTypeLength == kBootCodeAt);

// FAT32's fields after the BPB; its drive number, serial, label and type sit 28 bytes
// later than those of FAT12 and FAT16.
inline constexpr unsigned kFat32ExtendedFlagsAt = 40, kFat32VersionAt = 42, kFat32RootClusterAt = 44;
inline constexpr unsigned kFat32FsInfoSectorAt = 48, kFat32BackupBootSectorAt = 50;
inline constexpr unsigned kFat32FieldsShift = 28;
static_assert(kFat32SectorsPerFatAt + 4 == kFat32ExtendedFlagsAt);
static_assert(kFat32BackupBootSectorAt + 2 + 12 == kBootDriveNumberAt + kFat32FieldsShift, "12 reserved bytes");

#endif
