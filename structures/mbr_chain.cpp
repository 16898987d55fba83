// SPDX-License-Identifier: Apache-2.0
#include "mbr_chain.h"

#include <algorithm>
#include <set>

#include "little_endian_fields.h"
#include "mbr_layout.h"
#include "sector_size.h"

namespace structures {

namespace {

// Far more logical drives than any tool makes; the visited set stops loops, this stops
// a chain that wanders through a huge extended partition.
constexpr unsigned kMostLogicalDrives = 256;

struct RawEntry {
    uint8_t status, type;
    uint64_t start, sectors;  // in table units, relative to what the table says
};

RawEntry EntryAt(const unsigned char *table, unsigned slot)
{
    const unsigned char *e = table + kPartitionTableOffset + slot * kPartitionEntrySize;
    return {e[kEntryStatus], e[kEntryType], ReadLe32(e + kEntryStartSector), ReadLe32(e + kEntrySectorCount)};
}

class ChainReader {
public:
    ChainReader(const SectorReader &read, uint64_t diskSectors, uint32_t unit)
        : read_(read), diskSectors_(diskSectors), perUnit_(unit / kSectorSize)
    {
    }

    bool ReadTable(uint64_t sector, unsigned char *table) const
    {
        return sector < diskSectors_ && read_(sector, 1, table) && HasBootSignature(table);
    }

    // A partition of `base` + the entry's start, clipped to the disk; false for one that
    // lies wholly past it or is empty.
    bool Place(const RawEntry &e, uint64_t base, MbrPartition *p) const
    {
        if (e.type == 0 || e.sectors == 0)
            return false;
        p->type = e.type;
        p->active = e.status == 0x80;
        p->start = base + e.start * perUnit_;
        if (p->start >= diskSectors_)
            return false;
        p->sectors = std::min(e.sectors * perUnit_, diskSectors_ - p->start);
        return true;
    }

    void FollowChain(const MbrPartition &extended, int *number, MbrChain *chain) const
    {
        const uint64_t end = extended.start + extended.sectors;
        std::set<uint64_t> visited;
        uint64_t ebr = extended.start;
        unsigned char table[kSectorSize];
        while (true) {
            if (ebr < extended.start || ebr >= end || !visited.insert(ebr).second ||
                visited.size() > kMostLogicalDrives || !ReadTable(ebr, table)) {
                chain->chainCut = true;
                return;
            }
            chain->ebrSectors.push_back(ebr);
            MbrPartition logical;
            if (Place(EntryAt(table, 0), ebr, &logical) && !IsExtendedType(logical.type)) {
                logical.number = (*number)++;
                logical.logical = true;
                chain->partitions.push_back(logical);
            }
            const RawEntry next = EntryAt(table, 1);
            if (next.type == 0 || !IsExtendedType(next.type))
                return;
            ebr = extended.start + next.start * perUnit_;
        }
    }

private:
    const SectorReader &read_;
    uint64_t diskSectors_;
    uint64_t perUnit_;
};

}  // namespace

MbrChain ReadMbrChain(const SectorReader &read, uint64_t diskSectors, uint32_t unit)
{
    MbrChain chain;
    if (unit < kSectorSize || unit % kSectorSize != 0)
        return chain;
    const ChainReader reader(read, diskSectors, unit);
    unsigned char mbr[kSectorSize];
    if (!reader.ReadTable(0, mbr))
        return chain;
    chain.signatureValid = true;
    std::vector<MbrPartition> extended;
    for (unsigned slot = 0; slot < kPartitionEntryCount; ++slot) {
        MbrPartition p;
        if (!reader.Place(EntryAt(mbr, slot), 0, &p))
            continue;
        p.number = int(slot) + 1;
        p.extended = IsExtendedType(p.type);
        chain.partitions.push_back(p);
        if (p.extended)
            extended.push_back(p);
    }
    // One extended partition is the rule; a second one's chain is followed all the same.
    int number = 5;
    for (const MbrPartition &e : extended)
        reader.FollowChain(e, &number, &chain);
    return chain;
}

}  // namespace structures
