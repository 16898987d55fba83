// SPDX-License-Identifier: Apache-2.0
#include "partition_layout.h"

#include <algorithm>
#include <string>

namespace filesystems {

namespace {

// TSK names a table's stretches by slot; the user knows them as --list and fdisk do:
// primaries 1-4, logical drives from 5 in chain order, GPT entries by number.
std::string PartitionNumber(const TSK_VS_INFO *vs, const TSK_VS_PART_INFO *part)
{
    if (vs->vstype == TSK_VS_TYPE_DOS && part->table_num > 0)
        return std::to_string(4 + part->table_num);
    return std::to_string(int(part->slot_num) + 1);
}

}  // namespace

std::vector<Partition> ReadPartitionLayout(TSK_IMG_INFO *image, uint64_t deviceSectors)
{
    std::vector<Partition> layout;
    TSK_VS_INFO *vs = tsk_vs_open(image, 0, TSK_VS_TYPE_DETECT);
    if (vs && vs->block_size == 512) {
        // TSK bounds the table's entries by what it read; the count is bounded again here.
        for (TSK_PNUM_T i = 0; i < vs->part_count && i < 4096; ++i) {
            const TSK_VS_PART_INFO *part = tsk_vs_part_get(vs, i);
            if (!part || part->start >= deviceSectors || part->len == 0)
                continue;
            Partition entry;
            entry.first = part->start;
            entry.count = std::min<uint64_t>(part->len, deviceSectors - part->start);
            entry.description = part->desc ? part->desc : "";
            if (part->flags & TSK_VS_PART_FLAG_ALLOC) {
                entry.kind = Partition::Kind::Volume;
                entry.name = PartitionNumber(vs, part);
            } else {
                entry.kind = part->flags & TSK_VS_PART_FLAG_META ? Partition::Kind::Table : Partition::Kind::Free;
            }
            layout.push_back(std::move(entry));
        }
    }
    if (vs)
        tsk_vs_close(vs);
    tsk_error_reset();
    const bool anyVolume = std::any_of(layout.begin(), layout.end(),
                                       [](const Partition &p) { return p.kind == Partition::Kind::Volume; });
    if (!anyVolume)
        return {Partition{Partition::Kind::Volume, "", 0, deviceSectors, "whole device"}};
    // An extended partition and the tables in it overlap the logical drives: the
    // narrower stretch names a sector, so they stay sorted by start, narrow first.
    std::stable_sort(layout.begin(), layout.end(), [](const Partition &a, const Partition &b) {
        return a.first != b.first ? a.first < b.first : a.count < b.count;
    });
    return layout;
}

}  // namespace filesystems
