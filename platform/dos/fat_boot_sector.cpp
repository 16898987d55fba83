/*
 * Converts between a FatBpb and its 25-byte little-endian packed form, and decides whether a
 * 512-byte sector plausibly holds a FAT boot sector. The plausibility check looks at the leading
 * jump bytes, the two signature bytes at the end, and the ranges of the decoded BPB fields.
 */
#include "fat_boot_sector.h"

#include "le_bytes.h"

namespace dos {

// Writes 25 bytes: 16-bit fields at even offsets from 0, single bytes at 2, 5 and 10, and 32-bit
// fields at 17 and 21.
void EncodeBpb(const FatBpb &v, unsigned char *p)
{
    PutLe16(p + 0, v.bytesPerSector);
    p[2] = v.sectorsPerCluster;
    PutLe16(p + 3, v.reservedSectors);
    p[5] = v.fatCount;
    PutLe16(p + 6, v.rootEntries);
    PutLe16(p + 8, v.totalSectors16);
    p[10] = v.media;
    PutLe16(p + 11, v.sectorsPerFat);
    PutLe16(p + 13, v.sectorsPerTrack);
    PutLe16(p + 15, v.heads);
    PutLe32(p + 17, v.hiddenSectors);
    PutLe32(p + 21, v.totalSectors32);
}

// Reads back exactly the layout EncodeBpb writes.
FatBpb DecodeBpb(const unsigned char *p)
{
    FatBpb v;
    v.bytesPerSector = GetLe16(p + 0);
    v.sectorsPerCluster = p[2];
    v.reservedSectors = GetLe16(p + 3);
    v.fatCount = p[5];
    v.rootEntries = GetLe16(p + 6);
    v.totalSectors16 = GetLe16(p + 8);
    v.media = p[10];
    v.sectorsPerFat = GetLe16(p + 11);
    v.sectorsPerTrack = GetLe16(p + 13);
    v.heads = GetLe16(p + 15);
    v.hiddenSectors = GetLe32(p + 17);
    v.totalSectors32 = GetLe32(p + 21);
    return v;
}

namespace {

bool IsPowerOfTwo(unsigned v) { return v != 0 && (v & (v - 1)) == 0; }

}  // namespace

// Reads bytes up to 511, so `sector` must hold a full 512 bytes. *bpb is written only when the
// sector passes.
bool ReadPlausibleFatBootSector(const unsigned char *sector, FatBpb *bpb)
{
    const bool jump = sector[0] == 0xE9 || (sector[0] == 0xEB && sector[2] == 0x90);
    if (!jump || sector[510] != 0x55 || sector[511] != 0xAA)
        return false;
    const FatBpb v = DecodeBpb(sector + kBpbOffset);
    // FAT32 keeps its FAT size in a later 32-bit field and leaves the 16-bit one 0.
    const bool fatSized = v.sectorsPerFat != 0 || GetLe32(sector + 36) != 0;
    // A sector size of 1024 passes, while 768 fails the power-of-two test. A cluster size of 0
    // fails because IsPowerOfTwo(0) is false.
    const bool sane = v.bytesPerSector >= 512 && v.bytesPerSector <= 4096 && IsPowerOfTwo(v.bytesPerSector)
                      && IsPowerOfTwo(v.sectorsPerCluster) && v.reservedSectors >= 1
                      && (v.fatCount == 1 || v.fatCount == 2) && (v.media == 0xF0 || v.media >= 0xF8)
                      && v.totalSectors() != 0 && fatSized;
    if (sane)
        *bpb = v;
    return sane;
}

}  // namespace dos
