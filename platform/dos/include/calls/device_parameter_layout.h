// SPDX-License-Identifier: Apache-2.0
// Where the fields of the device functions' records sit: the device parameters (0x63),
// which the disk services write and Kelmor reads, and the track layout packet (0x64,
// 0x44), which Kelmor writes and the services read. Both sides take the offsets from
// here. Every record is a little-endian byte array.
#ifndef TARVIN_DEVICE_PARAMETER_LAYOUT_H
#define TARVIN_DEVICE_PARAMETER_LAYOUT_H

#include "doscalls.h"
#include "fat_boot_sector_layout.h"

// Category 8, a drive: a BIOS parameter block as in a FAT boot sector (from its
// bytes-per-sector field), 6 reserved bytes, then the drive's own fields.
inline constexpr unsigned kDriveTotalSectors16At = kBpbTotalSectors16At;  // 0 when the 32-bit count is needed
inline constexpr unsigned kDriveSectorsPerTrackAt = kBpbSectorsPerTrackAt;
inline constexpr unsigned kDriveHeadsAt = kBpbHeadsAt;
inline constexpr unsigned kDriveHiddenSectorsAt = kBpbHiddenSectorsAt;    // 32-bit
inline constexpr unsigned kDriveTotalSectors32At = kBpbTotalSectors32At;  // 32-bit
inline constexpr unsigned kDriveBpbLength = kBpbLength;
// One byte of the six reserved ones, our own: 1 when the drive starts at or past sector
// 2^32 of its disk, so that the hidden-sector field (then FFFFFFFF) cannot say where.
inline constexpr unsigned kDriveStartBeyond32BitsAt = 25;
// The next one, also ours: the MBR type byte of the drive's partition (for a GPT
// partition, the one an MBR entry of its file system would carry); 0 without a table.
inline constexpr unsigned kDrivePartitionTypeAt = 26;
inline constexpr unsigned kDriveCylindersAt = 31;
inline constexpr unsigned kDriveDeviceTypeAt = 33;     // one byte
inline constexpr unsigned kDriveAttributesAt = 34;
static_assert(kDriveAttributesAt + 2 <= BIOS_PARAMETER_BLOCK_SIZE, "category 8 record");

// Category 9, a disk.
inline constexpr unsigned kDiskCylindersAt = 2;
inline constexpr unsigned kDiskHeadsAt = 4;
inline constexpr unsigned kDiskSectorsPerTrackAt = 6;
inline constexpr unsigned kDiskTotalSectorsAt = 8;     // 32-bit
static_assert(kDiskTotalSectorsAt + 4 <= DEVICE_PARAMETER_BLOCK_SIZE, "category 9 record");

// The track layout packet: a header naming the track and the part of it to move, then
// a table describing every sector of the track, entry i for sector i + 1.
inline constexpr unsigned kTrackCommandAt = 0;        // one byte; 1: consecutive sectors from 1
inline constexpr unsigned kTrackHeadAt = 1;
inline constexpr unsigned kTrackCylinderAt = 3;
inline constexpr unsigned kTrackFirstEntryAt = 5;     // index of the first table entry moved
inline constexpr unsigned kTrackSectorCountAt = 7;
inline constexpr unsigned kTrackTableEntrySize = 4;   // sector number, then its size in bytes
inline constexpr unsigned kTrackEntryNumberAt = 0;
inline constexpr unsigned kTrackEntrySizeAt = 2;
static_assert(kTrackSectorCountAt + 2 == TRACK_LAYOUT_HEADER_SIZE, "track layout header");

// The announced write run (0x7F): the run's first sector, counted as the track calls count
// it (from the drive's first sector, or the disk's), and its sector count; both 32-bit.
inline constexpr unsigned kWriteRunFirstSectorAt = 0;
inline constexpr unsigned kWriteRunSectorCountAt = 4;
static_assert(kWriteRunSectorCountAt + 4 == WRITE_RUN_PACKET_SIZE, "write run packet");

#endif
