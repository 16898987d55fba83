// SPDX-License-Identifier: Apache-2.0
// The GPT's own headers and entry arrays, read and checked here rather than through
// libblkid, which silently falls back to the backup table and drops entries outside the
// usable area: attaching says what it could not trust.
#ifndef TARVIN_GPT_TABLE_H
#define TARVIN_GPT_TABLE_H

#include <cstdint>
#include <string>
#include <vector>

#include "medium.h"

namespace dos {

struct GptEntry {
    int number = 0;        // 1 for the array's first entry
    uint64_t firstLba = 0;  // in the table's unit
    uint64_t lastLba = 0;
};

struct GptTable {
    bool primaryValid = false;  // header and entry array at LBA 1 with good CRCs
    bool backupValid = false;   // the same at the primary's alternate LBA, or the last one
    uint64_t backupLba = 0;     // where the backup header was looked for
    uint64_t firstUsable = 0, lastUsable = 0;
    std::vector<GptEntry> entries;  // the used entries of the trusted table
};

// The table of a medium whose GPT counts in `unit`-byte sectors; false when neither
// header is a valid one.
bool ReadGptTable(Medium &medium, uint32_t unit, GptTable *table);

// True when a GPT header signature stands at byte `offset` of the medium.
bool HasGptSignature(Medium &medium, uint64_t offset);

}  // namespace dos

#endif
