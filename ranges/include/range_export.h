// SPDX-License-Identifier: Apache-2.0
// Copying a range of a drive or disk to a raw file. Sectors that cannot be read are
// written as zeros and listed in FILE.map, GNU ddrescue's mapfile, so that ddrescue can
// fill them in later; a run stopped early leaves its map saying what is still missing.
#ifndef TARVIN_RANGE_EXPORT_H
#define TARVIN_RANGE_EXPORT_H

#include <cstdint>
#include <string>

#include "range_run.h"

namespace sectorrange {

struct ExportRequest {
    std::string device;        // "C:" or "1:" as the machine names it
    std::uint64_t first = 0;   // 512-byte sectors from the device's start
    std::uint64_t count = 0;   // ignored with toEnd
    bool toEnd = false;
    std::string file;          // created or overwritten
};

struct ExportResult {
    RangeOutcome outcome;
    std::uint64_t count = 0;              // the sectors asked for
    std::uint64_t unreadableSectors = 0;  // written as zeros
    bool mapWritten = false;
};

// The path of the map that goes with an export to `file`.
std::string MapPathOf(const std::string &file);

// A range past the end is refused before the file is created. The map is written when a
// sector could not be read or the run ended early, and an old one is removed otherwise.
ExportResult ExportRange(const ExportRequest &request, const RunControl &control);

}  // namespace sectorrange

#endif
