// SPDX-License-Identifier: Apache-2.0
// The lines of the two structure views beside the partition table and boot sector
// views: the GPT, and the boot sector decoded by its file system. From the run's bytes
// alone, in the same style (title underlined, colons in character 50, code page 437).
#ifndef TARVIN_STRUCTURE_VIEW_LINES_H
#define TARVIN_STRUCTURE_VIEW_LINES_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "view_lines.h"

// The run's first `unit` bytes (512 or 4096, the disk's sector size) as a GPT header:
// its fields, the header CRC checked; the entries of its array that lie in the run,
// each with type name and GUIDs, and the array's CRC when the whole array is there.
// Labels and fixed texts go through `shown`, as in the two views of view_lines.h.
std::vector<ViewLine> ComposeGptLines(const unsigned char *run, size_t runBytes, uint32_t unit = 512,
                                      TextLookup shown = GermanText);

// The run's first 512 bytes as the boot sector of a FAT12/16, FAT32, exFAT or NTFS
// volume, every field of its kind; "unbekannt" for anything else.
std::vector<ViewLine> ComposeExtendedBootSectorLines(const unsigned char *sector, TextLookup shown = GermanText);

#endif
