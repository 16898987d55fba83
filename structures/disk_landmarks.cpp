// SPDX-License-Identifier: Apache-2.0
#include "landmarks.h"

#include "boot_sector_decoding.h"
#include "gpt_decoding.h"
#include "mbr_chain.h"
#include "mbr_layout.h"
#include "sector_size.h"

namespace structures {

namespace {

// Adds the copy's header mark, and its table mark only if the entries were read. A copy that was
// not found adds nothing. suffix keeps the backup's labels apart.
void AddGptCopy(const GptCopy &copy, const char *suffix, std::vector<Landmark> *marks)
{
    if (!copy.found)
        return;
    marks->push_back({std::string("GPT-Kopf") + suffix, copy.headerSector});
    if (copy.entriesRead)
        marks->push_back({std::string("GPT-Tabelle") + suffix, copy.entriesSector});
}

// GPT LBAs count in units of `unit` bytes, while partitions count kSectorSize sectors. Each LBA is
// therefore scaled by perUnit: with 4096-byte units and 512-byte sectors, LBA 10 becomes sector
// 80. Entries whose range is reversed or passes the last LBA are skipped.
void AddGptPartitions(const GptCopy &copy, uint64_t diskSectors, uint32_t unit, DiskLandmarks *disk)
{
    const uint64_t perUnit = unit / kSectorSize;
    const uint64_t lastLba = diskSectors / perUnit - 1;
    for (const GptEntry &e : copy.entries) {
        if (e.firstLba > e.lastLba || e.lastLba > lastLba)
            continue;
        disk->partitions.push_back({int(e.number), e.firstLba * perUnit, (e.lastLba - e.firstLba + 1) * perUnit});
    }
}

}  // namespace

DiskLandmarks FindDiskLandmarks(const SectorReader &read, uint64_t diskSectors, uint32_t unit)
{
    DiskLandmarks disk;
    // A volume without a partition table: its boot sector ends in 55 AA as an MBR does.
    unsigned char first[kSectorSize];
    // A recognized boot sector at sector 0 makes the whole disk one volume, listed as partition 0
    // covering all sectors. No MBR or GPT is read in that case.
    if (diskSectors != 0 && read(0, 1, first) && IdentifyBootSector(first) != BootSectorKind::Unknown) {
        disk.partitions.push_back({0, 0, diskSectors});
        return disk;
    }
    // The MBR is read before the GPT check, so a valid MBR signature adds its mark on GPT disks
    // too.
    const MbrChain mbr = ReadMbrChain(read, diskSectors, unit);
    if (mbr.signatureValid)
        disk.marks.push_back({"MBR", 0});
    const GptDisk gpt = ReadGpt(read, diskSectors, unit);
    // When a GPT copy exists, only its partitions are listed; the EBRs and MBR partitions are
    // ignored.
    if (gpt.primary.found || gpt.backup.found) {
        AddGptCopy(gpt.primary, "", &disk.marks);
        AddGptCopy(gpt.backup, " (Sicherung)", &disk.marks);
        // The partitions of the copy that checks out; the backup stands in for a broken primary.
        const bool primaryGood = gpt.primary.entriesCrcGood && gpt.primary.header.headerCrcGood;
        AddGptPartitions(primaryGood ? gpt.primary : gpt.backup, diskSectors, unit, &disk);
        return disk;
    }
    // EBR marks are numbered from 1 in chain order. Extended entries are left out of the
    // partitions.
    for (size_t i = 0; i < mbr.ebrSectors.size(); ++i)
        disk.marks.push_back({"EBR " + std::to_string(i + 1), mbr.ebrSectors[i]});
    for (const MbrPartition &p : mbr.partitions)
        if (!p.extended)
            disk.partitions.push_back({p.number, p.start, p.sectors});
    return disk;
}

}  // namespace structures
