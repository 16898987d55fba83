// SPDX-License-Identifier: Apache-2.0
#include "boot_sector_decoding.h"

#include <cstring>

#include "exfat_boot_sector_layout.h"
#include "fat_boot_sector_layout.h"
#include "little_endian_fields.h"

namespace structures {

// The OEM name field is the only test for exFAT. All fields are read little-endian at fixed
// offsets, and *out is written only after the size checks, so it stays untouched on false.
bool DecodeExfatBootSector(const unsigned char *s, ExfatBootSector *out)
{
    if (std::memcmp(s + kOemNameAt, kExfatName, kOemNameLength) != 0)
        return false;
    ExfatBootSector x;
    x.partitionOffset = ReadLe64(s + kExfatPartitionOffsetAt);
    x.volumeLength = ReadLe64(s + kExfatVolumeLengthAt);
    x.fatOffset = ReadLe32(s + kExfatFatOffsetAt);
    x.fatLength = ReadLe32(s + kExfatFatLengthAt);
    x.clusterHeapOffset = ReadLe32(s + kExfatClusterHeapOffsetAt);
    x.clusterCount = ReadLe32(s + kExfatClusterCountAt);
    x.rootCluster = ReadLe32(s + kExfatRootClusterAt);
    x.serial = ReadLe32(s + kExfatSerialAt);
    x.revision = ReadLe16(s + kExfatRevisionAt);
    x.volumeFlags = ReadLe16(s + kExfatVolumeFlagsAt);
    x.bytesPerSectorShift = s[kExfatBytesPerSectorShiftAt];
    x.sectorsPerClusterShift = s[kExfatSectorsPerClusterShiftAt];
    x.fatCount = s[kExfatFatCountAt];
    x.driveSelect = s[kExfatDriveSelectAt];
    x.percentInUse = s[kExfatPercentInUseAt];
    // Sectors of 512 to 4096 bytes, clusters of at most 32 MiB.
    if (x.bytesPerSectorShift < 9 || x.bytesPerSectorShift > 12 ||
        x.sectorsPerClusterShift > 25 - x.bytesPerSectorShift)
        return false;
    *out = x;
    // Getting here means the sector shift plus the cluster shift is at most 25. With 4096-byte
    // sectors (shift 12), clusters go up to 8192 sectors, which is 32 MiB.
    return true;
}

}  // namespace structures
