// SPDX-License-Identifier: Apache-2.0
#include "partition_table_writer.h"

#include <cstring>

#include "fat_boot_sector.h"
#include "file_io.h"
#include "little_endian_fields.h"
#include "mbr_layout.h"

namespace dos {

namespace {

// Rounds up to a multiple of `unit`, which must be nonzero; RoundUp(63, 18) is 72 and RoundUp(63,
// 63) is 63.
uint64_t RoundUp(uint64_t value, uint32_t unit) { return (value + unit - 1) / unit * unit; }

// `start` is what the entry records (relative inside an EBR), while `absoluteStart` is where its
// CHS bytes point.
void PutEntry(unsigned char *sector, unsigned slot, uint8_t status, uint8_t type, uint32_t start,
              uint32_t sectors, uint32_t absoluteStart, const DiskPlan &plan)
{
    unsigned char *e = sector + kPartitionTableOffset + slot * kPartitionEntrySize;
    e[kEntryStatus] = status;
    EncodeChs(absoluteStart, plan.heads, plan.sectorsPerTrack, e + kEntryFirstChs);
    e[kEntryType] = type;
    EncodeChs(absoluteStart + sectors - 1, plan.heads, plan.sectorsPerTrack, e + kEntryLastChs);
    WriteLe32(e + kEntryStartSector, start);
    WriteLe32(e + kEntrySectorCount, sectors);
}

}  // namespace

void EncodeChs(uint32_t lba, uint32_t heads, uint32_t spt, unsigned char out[3])
{
    // Example with 16 heads and 63 sectors per track: lba 1008 gives cylinder 1, head 0, sector 1.
    uint32_t cylinder = lba / (heads * spt);
    uint32_t head = (lba / spt) % heads;
    uint32_t sector = lba % spt + 1;
    if (cylinder > 1023) {
        cylinder = 1023;
        head = heads - 1;
        sector = spt;
    }
    out[0] = uint8_t(head);
    // The sector number is 1-based in six bits, and the top two of the ten cylinder bits fill bits
    // 6 and 7. Cylinder 1023 gives 0xC0 here and 0xFF in the third byte.
    out[1] = uint8_t((sector & 0x3F) | ((cylinder >> 2) & 0xC0));
    out[2] = uint8_t(cylinder);
}

bool PlanDisk(uint32_t heads, uint32_t spt, const std::vector<PartitionRequest> &primaries,
              const std::vector<PartitionRequest> &logicals, DiskPlan *plan)
{
    // Limits the geometry to what the CHS bytes can hold: a head number in a byte and a sector in
    // six bits.
    if (heads == 0 || heads > 255 || spt == 0 || spt > 63)
        return false;
    // Any logical drives cost one MBR slot for the extended entry, so three primaries leave room
    // for it but four do not.
    if (primaries.size() + (logicals.empty() ? 0 : 1) > 4)
        return false;
    DiskPlan p;
    p.heads = heads;
    p.sectorsPerTrack = spt;
    uint64_t next = RoundUp(63, spt);
    for (const PartitionRequest &r : primaries) {
        if (r.sectors == 0)
            return false;
        p.partitions.push_back({r.type, r.active, false, uint32_t(next), r.sectors, 0});
        // Example with 63 sectors per track: a partition of 1000 sectors at 63 moves `next` to
        // RoundUp(1063, 63) = 1071.
        next = RoundUp(next + r.sectors, spt);
        if (next > 0xFFFFFFFFull)
            return false;
    }
    if (!logicals.empty()) {
        p.extendedStart = uint32_t(next);
        for (const PartitionRequest &r : logicals) {
            if (r.sectors == 0)
                return false;
            // The EBR takes the track at `next`, and the volume starts one track later;
            // tableSector remembers where the EBR is.
            p.partitions.push_back({r.type, false, true, uint32_t(next + spt), r.sectors, uint32_t(next)});
            next = RoundUp(next + spt + r.sectors, spt);
            if (next > 0xFFFFFFFFull)
                return false;
        }
        const PlannedPartition &last = p.partitions.back();
        // The extended partition ends with the last logical volume, without the rounding after it.
        p.extendedSectors = last.start + last.sectors - p.extendedStart;
    }
    // With no partitions at all this is the first aligned track.
    p.endSector = p.partitions.empty() ? next : uint64_t(p.partitions.back().start) + p.partitions.back().sectors;
    *plan = p;
    return true;
}

int WritePartitionTables(int fd, const DiskPlan &plan)
{
    unsigned char mbr[kSectorSize] = {};
    unsigned slot = 0;
    std::vector<const PlannedPartition *> logicals;
    for (const PlannedPartition &part : plan.partitions) {
        if (part.logical) {
            logicals.push_back(&part);
            continue;
        }
        PutEntry(mbr, slot++, part.active ? 0x80 : 0x00, part.type, part.start, part.sectors, part.start, plan);
    }
    // The extended entry takes the slot right after the last primary.
    if (!logicals.empty())
        PutEntry(mbr, slot, 0, kTypeExtendedChs, plan.extendedStart, plan.extendedSectors, plan.extendedStart, plan);
    mbr[kBootSignatureOffset] = kBootSignatureFirst;
    mbr[kBootSignatureOffset + 1] = kBootSignatureSecond;
    // The MBR is written first; the loop below stops at the first failing write and returns its
    // errno.
    int rc = WriteFully(fd, mbr, sizeof mbr, 0);

    for (size_t i = 0; rc == 0 && i < logicals.size(); ++i) {
        const PlannedPartition &part = *logicals[i];
        unsigned char ebr[kSectorSize] = {};
        // The volume counts from its own EBR; the link to the next EBR from the extended start.
        PutEntry(ebr, 0, 0, part.type, part.start - part.tableSector, part.sectors, part.start, plan);
        if (i + 1 < logicals.size()) {
            const PlannedPartition &next = *logicals[i + 1];
            // The link spans the next EBR's track through the end of its volume: an EBR at 2000
            // with a volume at 2063 of 500 sectors gives 563.
            const uint32_t linkSectors = next.start + next.sectors - next.tableSector;
            // The last EBR gets no second entry, so its zeroed slot ends the chain.
            PutEntry(ebr, 1, 0, kTypeExtendedChs, next.tableSector - plan.extendedStart, linkSectors,
                     next.tableSector, plan);
        }
        ebr[kBootSignatureOffset] = kBootSignatureFirst;
        ebr[kBootSignatureOffset + 1] = kBootSignatureSecond;
        rc = WriteFully(fd, ebr, sizeof ebr, uint64_t(part.tableSector) * kSectorSize);
    }
    return rc;
}

}  // namespace dos
