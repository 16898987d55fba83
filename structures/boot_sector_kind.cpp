// SPDX-License-Identifier: Apache-2.0
#include "boot_sector_decoding.h"

namespace structures {

// Tries exFAT, then NTFS, then FAT, where FAT's own checks choose FAT12, FAT16 or FAT32. The
// decoded fields are discarded; only the kind is returned.
BootSectorKind IdentifyBootSector(const unsigned char *sector)
{
    ExfatBootSector exfat;
    if (DecodeExfatBootSector(sector, &exfat))
        return BootSectorKind::Exfat;
    NtfsBootSector ntfs;
    if (DecodeNtfsBootSector(sector, &ntfs))
        return BootSectorKind::Ntfs;
    FatBootSector fat;
    return DecodeFatBootSector(sector, &fat) ? fat.kind : BootSectorKind::Unknown;
}

}  // namespace structures

