// SPDX-License-Identifier: Apache-2.0
#include "boot_sector_decoding.h"

#include <cstring>

#include "fat_boot_sector_layout.h"
#include "little_endian_fields.h"
#include "ntfs_boot_sector_layout.h"

namespace structures {

namespace {

// A record or index size field: clusters when positive, 2^-n bytes when negative.
uint64_t SizeInBytes(int8_t field, uint64_t clusterBytes)
{
    // A positive field counts clusters. For example, 2 with 4096-byte clusters gives 8192 bytes.
    if (field > 0)
        return uint64_t(field) * clusterBytes;
    // A negative field is a power of two in bytes. For example, -10 gives 1024. The bound keeps
    // the shift at 31 or less.
    if (field < 0 && field > -32)
        return uint64_t(1) << -field;
    // Zero, or a negative field of -32 or lower, yields 0, which the struct marks as a size that
    // makes no sense.
    return 0;
}

}  // namespace

bool DecodeNtfsBootSector(const unsigned char *s, NtfsBootSector *out)
{
    // Only the OEM name identifies NTFS here; no other signature is checked.
    if (std::memcmp(s + kOemNameAt, kNtfsName, kOemNameLength) != 0)
        return false;
    const unsigned char *bpb = s + kBpbOffset;
    NtfsBootSector n;
    n.bytesPerSector = ReadLe16(bpb + kBpbBytesPerSectorAt);
    const uint8_t clusterByte = bpb[kBpbSectorsPerClusterAt];
    // Above 0x80 the byte is a negative shift: 0xF4 is 2^12 sectors.
    if (clusterByte <= 0x80)
        n.sectorsPerCluster = clusterByte;
    else if (256 - clusterByte < 32)
        n.sectorsPerCluster = uint32_t(1) << (256 - clusterByte);
    n.media = bpb[kBpbMediaAt];
    n.sectorsPerTrack = ReadLe16(bpb + kBpbSectorsPerTrackAt);
    n.heads = ReadLe16(bpb + kBpbHeadsAt);
    n.hiddenSectors = ReadLe32(bpb + kBpbHiddenSectorsAt);
    n.totalSectors = ReadLe64(s + kNtfsTotalSectorsAt);
    n.mftCluster = ReadLe64(s + kNtfsMftClusterAt);
    n.mftMirrorCluster = ReadLe64(s + kNtfsMftMirrorClusterAt);
    n.clustersPerRecord = int8_t(s[kNtfsClustersPerRecordAt]);
    n.clustersPerIndex = int8_t(s[kNtfsClustersPerIndexAt]);
    n.serial = ReadLe64(s + kNtfsSerialAt);
    // The sector size must be a power of two from 256 to 4096 bytes.
    const bool sizeOk = n.bytesPerSector >= 256 && n.bytesPerSector <= 4096 &&
                        (n.bytesPerSector & (n.bytesPerSector - 1)) == 0;
    // A cluster byte from 0x81 to 0xE0 would shift by 32 or more, so it leaves sectorsPerCluster
    // at 0 and the sector is rejected here, like a plain 0.
    if (!sizeOk || n.sectorsPerCluster == 0)
        return false;
    // The product is taken in 64 bits, so the large cluster sizes a shift allows cannot wrap.
    const uint64_t clusterBytes = uint64_t(n.sectorsPerCluster) * n.bytesPerSector;
    n.recordBytes = SizeInBytes(n.clustersPerRecord, clusterBytes);
    n.indexBytes = SizeInBytes(n.clustersPerIndex, clusterBytes);
    *out = n;
    return true;
}

}  // namespace structures
