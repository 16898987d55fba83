// SPDX-License-Identifier: Apache-2.0
// The lines of the partition table view, from the 512 sector bytes alone.
#include <cstdio>

#include "little_endian_fields.h"
#include "mbr_layout.h"
#include "partition_names.h"
#include "view_lines.h"

namespace {

constexpr int kFirstRowDepth = 110;
constexpr int kRowStep = 15;

std::string FormatEntryRow(const unsigned char *entry, TextLookup shown)
{
    // A CHS triple is the head byte, then the cylinder and sector packed in a word.
    ChsAddress start;
    ChsAddress end;
    UnpackCylinderSector(entry[kEntryFirstChs], ReadLe16(entry + kEntryFirstChs + 1), &start);
    UnpackCylinderSector(entry[kEntryLastChs], ReadLe16(entry + kEntryLastChs + 1), &end);
    // The count comes before the offset, although the entry stores the offset first.
    const char indicator[] = {BootIndicatorCharacter(entry[kEntryStatus]), '\0'};
    char row[80];
    std::snprintf(row, sizeof row, "  %c   %6s  %5u  %3u  %3u    %5u  %3u  %3u     %10u  %10u",
                  shown(indicator)[0], PartitionTypeName(entry[kEntryType]),
                  start.cylinder, start.head, start.sector, end.cylinder, end.head, end.sector,
                  ReadLe32(entry + kEntrySectorCount), ReadLe32(entry + kEntryStartSector));
    return row;
}

}  // namespace

ChsAddress *UnpackCylinderSector(uint8_t head, uint16_t packed, ChsAddress *result)
{
    result->cylinder = ((packed & 0x00C0u) << 2) | (packed >> 8);
    result->head = head;
    result->sector = packed & 0x003Fu;
    return result;
}

const char *GermanText(const char *german)
{
    return german;
}

std::vector<ViewLine> ComposePartitionTableLines(const unsigned char *sector, TextLookup shown)
{
    std::vector<ViewLine> lines;
    lines.push_back({shown("Partitionstabelle:"), 220, 40, true});
    lines.push_back({shown("                   Start-              Ende-"), 0, 70, false});
    lines.push_back({shown(" Strt  FSTyp   Zyl. Kopf Sektor   Zyl. Kopf Sektor   Anz. Sekt.      Offset"), 0, 85,
                     false});
    for (unsigned e = 0; e < kPartitionEntryCount; ++e)
        lines.push_back({FormatEntryRow(sector + kPartitionTableOffset + e * kPartitionEntrySize, shown), 0,
                         kFirstRowDepth + static_cast<int>(e) * kRowStep, false});
    // Both outcomes whole, so a translation need not build its word the German way.
    lines.push_back({shown(HasBootSignature(sector) ? " MBR-Kennung (55AA Hex) g\x81ltig!"
                                                     : " MBR-Kennung (55AA Hex) ung\x81ltig!"),
                     0, 195, false});
    return lines;
}
