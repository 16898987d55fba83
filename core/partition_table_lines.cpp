// The lines of the partition table view, from the 512 sector bytes alone.
#include <cstdio>

#include "sector_fields.h"
#include "partition_names.h"
#include "views.h"

namespace {

// The four 16-byte entries start at offset 446; the assertion checks 446 + 4 × 16 = 510, where the
// two signature bytes begin, so the table and signature together end exactly at byte 511.
constexpr int kEntryCount = 4;
constexpr int kFirstEntryOffset = 446;
constexpr int kEntrySize = 16;
constexpr int kFirstRowDepth = 110;
constexpr int kRowStep = 15;
constexpr int kSignatureOffset = 510;
static_assert(kFirstEntryOffset + kEntryCount * kEntrySize == kSignatureOffset,
              "the four entries fill the table up to the signature");

// The row's fixed-width columns line up under the two header lines, so a change to a width here
// needs the same change in the headers.
std::string FormatEntryRow(const unsigned char *entry)
{
    ChsAddress start;
    ChsAddress end;
    // Byte 1 (and 5 for the end) is the head; bytes 2–3 (6–7) hold cylinder and sector packed into
    // one little-endian word.
    UnpackCylinderSector(entry[1], ReadLe16(entry + 2), &start);
    UnpackCylinderSector(entry[5], ReadLe16(entry + 6), &end);
    // The count comes before the offset, although the entry stores the offset first.
    char row[80];
    std::snprintf(row, sizeof row, "  %c   %6s  %5u  %3u  %3u    %5u  %3u  %3u     %10u  %10u",
                  BootIndicatorCharacter(entry[0]), PartitionTypeName(entry[4]),
                  start.cylinder, start.head, start.sector, end.cylinder, end.head, end.sector,
                  ReadLe32(entry + 12), ReadLe32(entry + 8));
    return row;
}

}  // namespace

// The low byte's bits 0–5 are the sector and its bits 6–7 become cylinder bits 8–9; the high byte
// is the cylinder's low eight bits. Example: packed 0x05C1 gives sector 0xC1 & 0x3F = 1 and
// cylinder (0xC0 << 2) | 0x05 = 0x305 = 773, so cylinders stay within 0–1023 and sectors within
// 0–63.
ChsAddress *UnpackCylinderSector(uint8_t head, uint16_t packed, ChsAddress *result)
{
    result->cylinder = ((packed & 0x00C0u) << 2) | (packed >> 8);
    result->head = head;
    result->sector = packed & 0x003Fu;
    return result;
}

// Reads bytes 446–511, so `sector` must hold at least 512 bytes; each entry row sits kRowStep
// deeper than the last: 110, 125, 140, 155.
std::vector<ViewLine> ComposePartitionTableLines(const unsigned char *sector)
{
    std::vector<ViewLine> lines;
    lines.push_back({"Partitionstabelle:", 220, 40, true});
    lines.push_back({"                   Start-              Ende-", 0, 70, false});
    lines.push_back({" Strt  FSTyp   Zyl. Kopf Sektor   Zyl. Kopf Sektor   Anz. Sekt.      Offset", 0, 85,
                     false});
    for (int e = 0; e < kEntryCount; ++e)
        lines.push_back({FormatEntryRow(sector + kFirstEntryOffset + e * kEntrySize), 0,
                         kFirstRowDepth + e * kRowStep, false});
    char signature[48];
    // Missing 55 AA puts "un" before the word; either outcome fits the 48-byte buffer.
    std::snprintf(signature, sizeof signature, " MBR-Kennung (55AA Hex) %sg\x81ltig!",
                  HasBootSignature(sector) ? "" : "un");
    lines.push_back({signature, 0, 195, false});
    return lines;
}
