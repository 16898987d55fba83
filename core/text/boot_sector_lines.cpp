// SPDX-License-Identifier: Apache-2.0
// The lines of the boot sector view, from the 512 sector bytes alone. Only the 16-bit
// fields of the old BPB are read: no 32-bit sector counts.
#include <cstdio>
#include <cstring>

#include "fat_boot_sector_layout.h"
#include "little_endian_fields.h"
#include "mbr_layout.h"
#include "view_lines.h"

namespace {

constexpr int kFirstFieldDepth = 70;
constexpr int kFieldStep = 15;

// One entry per numeric line; the table's order is the order of the lines on screen.
struct NumericField {
    const char *format;  // one unsigned conversion
    int offset;
    int width;           // bytes: 1 or 2
};

// Lines 2 to 12; every colon stands in character 50.
constexpr NumericField kNumericFields[] = {
    {"                                 Bytes pro Sektor:  %u", kBpbOffset + kBpbBytesPerSectorAt, 2},
    {"                             Sektoren pro Cluster:  %u", kBpbOffset + kBpbSectorsPerClusterAt, 1},
    {"                             reservierte Sektoren:  %u", kBpbOffset + kBpbReservedSectorsAt, 2},
    {"                                     Anzahl FAT's:  %u", kBpbOffset + kBpbFatCountAt, 1},
    {"     maximale Anzahl Eintr\x84ge im Hauptverzeichnis:  %u", kBpbOffset + kBpbRootEntriesAt, 2},
    {"                     Anzahl Sektoren in Partition:  %u", kBpbOffset + kBpbTotalSectors16At, 2},
    {"                                 Media Descriptor:  %02X (Hex)", kBpbOffset + kBpbMediaAt, 1},
    {"                                 Sektoren pro FAT:  %u", kBpbOffset + kBpbSectorsPerFatAt, 2},
    {"                                Sektoren pro Spur:  %u", kBpbOffset + kBpbSectorsPerTrackAt, 2},
    {"                                     Anzahl K\x94pfe:  %u", kBpbOffset + kBpbHeadsAt, 2},
    {"                              versteckte Sektoren:  %u", kBpbOffset + kBpbHiddenSectorsAt, 2},
};

// The copy lands in a zeroed buffer one byte longer than the field, so the name is terminated even
// when all its bytes are used; "%8.8s" pads a shorter name to eight characters and cuts a longer
// one.
std::string FormatOemNameLine(const unsigned char *sector, TextLookup shown)
{
    char name[kOemNameLength + 1] = {};
    std::memcpy(name, sector + kOemNameAt, kOemNameLength);
    char line[80];
    // The lookup may translate the format, but it must keep exactly one string conversion, since
    // only `name` is passed.
    std::snprintf(line, sizeof line, shown("                                Betriebssystem ID:  %8.8s"), name);
    return line;
}

std::string FormatNumericLine(const unsigned char *sector, const NumericField &field, TextLookup shown)
{
    // Width 1 reads the single byte; any other width reads two bytes little-endian, so no field
    // here can show more than 65535.
    const unsigned value = field.width == 1 ? sector[field.offset] : ReadLe16(sector + field.offset);
    char line[80];
    std::snprintf(line, sizeof line, shown(field.format), value);
    return line;
}

}  // namespace

// Fourteen lines in all: the title, the name, eleven numeric fields and the signature verdict;
// bytes 510–511 are read, so `sector` must hold 512 bytes.
std::vector<ViewLine> ComposeBootSectorLines(const unsigned char *sector, TextLookup shown)
{
    std::vector<ViewLine> lines;
    lines.push_back({shown("Bootsektor der logischen Partition:"), 150, 40, true});
    lines.push_back({FormatOemNameLine(sector, shown), 0, kFirstFieldDepth, false});
    int depth = kFirstFieldDepth;
    for (const NumericField &field : kNumericFields) {
        // The depth grows before each push, so the first numeric line lands one step below the
        // name line rather than on it.
        depth += kFieldStep;
        lines.push_back({FormatNumericLine(sector, field, shown), 0, depth, false});
    }
    // Both outcomes whole, so a translation need not build its word the German way.
    lines.push_back({shown(HasBootSignature(sector) ? " Bootsektorkennung (55AA Hex) g\x81ltig!"
                                                     : " Bootsektorkennung (55AA Hex) ung\x81ltig!"),
                     0, 275, false});
    return lines;
}
