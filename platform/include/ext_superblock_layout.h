// SPDX-License-Identifier: Apache-2.0
// Where things sit in the superblock of an ext2/3/4 file system (1024 bytes from the
// volume's start) and in its group descriptors.
#ifndef TARVIN_EXT_SUPERBLOCK_LAYOUT_H
#define TARVIN_EXT_SUPERBLOCK_LAYOUT_H

inline constexpr unsigned kExtSuperblockOffset = 1024, kExtSuperblockSize = 1024;

inline constexpr unsigned kExtInodesCountAt = 0, kExtBlocksCountAt = 4, kExtFreeBlocksAt = 12;
inline constexpr unsigned kExtFreeInodesAt = 16, kExtFirstDataBlockAt = 20, kExtLogBlockSizeAt = 24;
inline constexpr unsigned kExtBlocksPerGroupAt = 32, kExtInodesPerGroupAt = 40, kExtMagicAt = 56;
inline constexpr unsigned kExtRevisionAt = 76, kExtInodeSizeAt = 88, kExtFeatureCompatAt = 92;
inline constexpr unsigned kExtFeatureIncompatAt = 96, kExtFeatureRoCompatAt = 100, kExtUuidAt = 104;
inline constexpr unsigned kExtVolumeNameAt = 120, kExtVolumeNameLength = 16;
inline constexpr unsigned kExtJournalInodeAt = 224, kExtDescriptorSizeAt = 254, kExtBlocksCountHighAt = 336;
inline constexpr unsigned short kExtMagic = 0xEF53;
inline constexpr unsigned kExtIncompatMetaGroups = 0x10, kExtIncompat64Bit = 0x80;
inline constexpr unsigned kExtCompatHasJournal = 0x4;

// Group descriptors: the low 32 bits of each block number, the high ones past byte 32
// in descriptors of 64 bytes or more.
inline constexpr unsigned kExtGroupBlockBitmapAt = 0, kExtGroupInodeBitmapAt = 4, kExtGroupInodeTableAt = 8;
inline constexpr unsigned kExtGroupBlockBitmapHighAt = 32, kExtGroupInodeBitmapHighAt = 36;
inline constexpr unsigned kExtGroupInodeTableHighAt = 40;
inline constexpr unsigned kExtSmallDescriptor = 32, kExtLargeDescriptor = 64, kExtLargestDescriptor = 1024;

#endif
