// SPDX-License-Identifier: Apache-2.0
#include "boot_sector_decoding.h"

#include "fat_boot_sector_layout.h"
#include "little_endian_fields.h"

namespace structures {

namespace {

// Up to 4084 clusters is FAT12 and up to 65524 is FAT16. A volume with a 16-bit FAT size and more
// clusters than that is rejected.
constexpr uint64_t kLargestFat12Clusters = 4084, kLargestFat16Clusters = 65524;

// Zero is excluded separately, because 0 & (0 - 1) is also 0.
bool PowerOfTwo(uint32_t v) { return v != 0 && (v & (v - 1)) == 0; }

// Copies the fixed-length field whole, keeping padding and any NUL bytes.
std::string Text(const unsigned char *at, unsigned length) { return std::string(reinterpret_cast<const char *>(at), length); }

// The extended fields, `shift` bytes later on FAT32.
void DecodeExtended(const unsigned char *s, unsigned shift, FatBootSector *f)
{
    // Every field is read whether or not extendedSignature marks the extended fields as present.
    f->driveNumber = s[kBootDriveNumberAt + shift];
    f->extendedSignature = s[kExtendedBootSignatureAt + shift];
    f->serial = ReadLe32(s + kVolumeSerialAt + shift);
    f->label = Text(s + kVolumeLabelAt + shift, kVolumeLabelLength);
    f->fileSystemType = Text(s + kFileSystemTypeAt + shift, kFileSystemTypeLength);
}

}  // namespace

// Reads the BPB, rejects implausible basic fields, then derives the layout and the kind. *out is
// written only when the function returns true.
bool DecodeFatBootSector(const unsigned char *s, FatBootSector *out)
{
    const unsigned char *bpb = s + kBpbOffset;
    FatBootSector f;
    f.oemName = Text(s + kOemNameAt, kOemNameLength);
    f.bytesPerSector = ReadLe16(bpb + kBpbBytesPerSectorAt);
    f.sectorsPerCluster = bpb[kBpbSectorsPerClusterAt];
    f.reservedSectors = ReadLe16(bpb + kBpbReservedSectorsAt);
    f.fatCount = bpb[kBpbFatCountAt];
    f.rootEntries = ReadLe16(bpb + kBpbRootEntriesAt);
    f.totalSectors16 = ReadLe16(bpb + kBpbTotalSectors16At);
    f.media = bpb[kBpbMediaAt];
    f.sectorsPerFat16 = ReadLe16(bpb + kBpbSectorsPerFatAt);
    f.sectorsPerTrack = ReadLe16(bpb + kBpbSectorsPerTrackAt);
    f.heads = ReadLe16(bpb + kBpbHeadsAt);
    f.hiddenSectors = ReadLe32(bpb + kBpbHiddenSectorsAt);
    f.totalSectors32 = ReadLe32(bpb + kBpbTotalSectors32At);
    // bytesPerSector must be a power of two from 512 to 4096. sectorsPerCluster must be a power of
    // two, so zero fails.
    if (f.bytesPerSector < 512 || f.bytesPerSector > 4096 || !PowerOfTwo(f.bytesPerSector) ||
        !PowerOfTwo(f.sectorsPerCluster) || f.reservedSectors == 0 || f.fatCount == 0)
        return false;
    // The 16-bit total is used when it is nonzero; otherwise the 32-bit total is used.
    f.totalSectors = f.totalSectors16 ? f.totalSectors16 : f.totalSectors32;
    // FAT32 is the one without a 16-bit FAT size; FAT12 and FAT16 differ by cluster count.
    const bool fat32 = f.sectorsPerFat16 == 0;
    if (fat32) {
        // The FAT32 fields are read at offsets from the start of the sector, not from the BPB.
        f.sectorsPerFat32 = ReadLe32(s + kFat32SectorsPerFatAt);
        f.extendedFlags = ReadLe16(s + kFat32ExtendedFlagsAt);
        f.version = ReadLe16(s + kFat32VersionAt);
        f.rootCluster = ReadLe32(s + kFat32RootClusterAt);
        f.fsInfoSector = ReadLe16(s + kFat32FsInfoSectorAt);
        f.backupBootSector = ReadLe16(s + kFat32BackupBootSectorAt);
        DecodeExtended(s, kFat32FieldsShift, &f);
        f.sectorsPerFat = f.sectorsPerFat32;
    } else {
        DecodeExtended(s, 0, &f);
        f.sectorsPerFat = f.sectorsPerFat16;
    }
    // Rounds up to whole sectors. For example, 224 entries × 32 bytes = 7168 bytes over 512-byte
    // sectors gives 14. A FAT32 root entry count of 0 gives 0.
    f.rootDirSectors = (uint32_t(f.rootEntries) * 32 + f.bytesPerSector - 1) / f.bytesPerSector;
    // Widened to 64 bits so a large 32-bit FAT size times the FAT count cannot overflow. For
    // example, 1 + 2 × 9 + 14 gives 33.
    f.firstDataSector = f.reservedSectors + uint64_t(f.fatCount) * f.sectorsPerFat + f.rootDirSectors;
    // Also rejects a FAT32 volume whose 32-bit FAT size is zero. The second test keeps the
    // subtraction below from wrapping.
    if (f.sectorsPerFat == 0 || f.totalSectors <= f.firstDataSector)
        return false;
    // For example, 2880 sectors, data starting at 33 and 1 sector per cluster give 2847 clusters,
    // which makes FAT12.
    f.clusterCount = (f.totalSectors - f.firstDataSector) / f.sectorsPerCluster;
    // FAT32 is decided only by the zero 16-bit FAT size, whatever the cluster count.
    if (fat32)
        f.kind = BootSectorKind::Fat32;
    else
        f.kind = f.clusterCount <= kLargestFat12Clusters   ? BootSectorKind::Fat12
                 : f.clusterCount <= kLargestFat16Clusters ? BootSectorKind::Fat16
                                                           : BootSectorKind::Unknown;
    if (f.kind == BootSectorKind::Unknown)
        return false;
    *out = f;
    return true;
}

}  // namespace structures
