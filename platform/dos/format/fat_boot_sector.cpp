// SPDX-License-Identifier: Apache-2.0
#include "fat_boot_sector.h"

#include "little_endian_fields.h"
#include "mbr_layout.h"

namespace dos {

// Each field goes to its named offset in mbr_layout.h, in little-endian order.
void EncodeBpb(const FatBpb &v, unsigned char *p)
{
    WriteLe16(p + kBpbBytesPerSectorAt, v.bytesPerSector);
    p[kBpbSectorsPerClusterAt] = v.sectorsPerCluster;
    WriteLe16(p + kBpbReservedSectorsAt, v.reservedSectors);
    p[kBpbFatCountAt] = v.fatCount;
    WriteLe16(p + kBpbRootEntriesAt, v.rootEntries);
    WriteLe16(p + kBpbTotalSectors16At, v.totalSectors16);
    p[kBpbMediaAt] = v.media;
    WriteLe16(p + kBpbSectorsPerFatAt, v.sectorsPerFat);
    WriteLe16(p + kBpbSectorsPerTrackAt, v.sectorsPerTrack);
    WriteLe16(p + kBpbHeadsAt, v.heads);
    WriteLe32(p + kBpbHiddenSectorsAt, v.hiddenSectors);
    WriteLe32(p + kBpbTotalSectors32At, v.totalSectors32);
}

// Reads back the fields EncodeBpb writes, at the same named offsets.
FatBpb DecodeBpb(const unsigned char *p)
{
    FatBpb v;
    v.bytesPerSector = ReadLe16(p + kBpbBytesPerSectorAt);
    v.sectorsPerCluster = p[kBpbSectorsPerClusterAt];
    v.reservedSectors = ReadLe16(p + kBpbReservedSectorsAt);
    v.fatCount = p[kBpbFatCountAt];
    v.rootEntries = ReadLe16(p + kBpbRootEntriesAt);
    v.totalSectors16 = ReadLe16(p + kBpbTotalSectors16At);
    v.media = p[kBpbMediaAt];
    v.sectorsPerFat = ReadLe16(p + kBpbSectorsPerFatAt);
    v.sectorsPerTrack = ReadLe16(p + kBpbSectorsPerTrackAt);
    v.heads = ReadLe16(p + kBpbHeadsAt);
    v.hiddenSectors = ReadLe32(p + kBpbHiddenSectorsAt);
    v.totalSectors32 = ReadLe32(p + kBpbTotalSectors32At);
    return v;
}

namespace {

bool IsPowerOfTwo(unsigned v) { return v != 0 && (v & (v - 1)) == 0; }

}  // namespace

// `sector` must be a full sector, since the boot signature sits at its end. *bpb is left untouched
// unless every test passes.
bool ReadPlausibleFatBootSector(const unsigned char *sector, FatBpb *bpb)
{
    const unsigned char *jumpBytes = sector + kBootJumpAt;
    const bool jump = jumpBytes[0] == 0xE9 || (jumpBytes[0] == 0xEB && jumpBytes[2] == 0x90);
    // Both the jump bytes and the boot signature must be present before the BPB is decoded.
    if (!jump || !HasBootSignature(sector))
        return false;
    const FatBpb v = DecodeBpb(sector + kBpbOffset);
    // FAT32 keeps its FAT size in a later 32-bit field and leaves the 16-bit one 0.
    const bool fatSized = v.sectorsPerFat != 0 || ReadLe32(sector + kFat32SectorsPerFatAt) != 0;
    // 512, 1024, 2048 and 4096 are the only accepted sector sizes. The media byte must be 0xF0 or
    // at least 0xF8, and a cluster size of 0 fails the power-of-two test.
    const bool sane = v.bytesPerSector >= 512 && v.bytesPerSector <= 4096 && IsPowerOfTwo(v.bytesPerSector)
                      && IsPowerOfTwo(v.sectorsPerCluster) && v.reservedSectors >= 1
                      && (v.fatCount == 1 || v.fatCount == 2) && (v.media == 0xF0 || v.media >= 0xF8)
                      && v.totalSectors() != 0 && fatSized;
    if (sane)
        *bpb = v;
    return sane;
}

}  // namespace dos
