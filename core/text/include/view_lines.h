// SPDX-License-Identifier: Apache-2.0
// The lines of the two interpretations of the first sector, partition table and boot
// sector, composed from the sector bytes alone: no window, no disk.
#ifndef TARVIN_VIEW_LINES_H
#define TARVIN_VIEW_LINES_H

#include <cstdint>
#include <string>
#include <vector>

#include "kelmor.h"

struct ViewLine {
    std::string text;  // code page 437
    int x;             // pels from the window's left edge
    int depth;         // pels from the window's top edge down to the text's bottom
    bool underlined;
};

// The text shown for a German one: the program passes its catalog's lookup, so the
// lines come out in the user's language; without one they stay German.
using TextLookup = const char *(*)(const char *german);
const char *GermanText(const char *german);

// Formats and fixed lines are looked up before the values go in, so a translation keeps
// the columns: the English of a boot sector label has its colon in character 50 as well.
std::vector<ViewLine> ComposePartitionTableLines(const unsigned char *sector, TextLookup shown = GermanText);  // 8 lines
std::vector<ViewLine> ComposeBootSectorLines(const unsigned char *sector, TextLookup shown = GermanText);      // 14 lines
ChsAddress *UnpackCylinderSector(uint8_t head, uint16_t packed, ChsAddress *result);

#endif
