// SPDX-License-Identifier: Apache-2.0
// Writing a raw file of whole sectors into a drive or disk at a first sector, through the
// machine's long write: every write rule, and one journal entry an undo reverts.
#ifndef TARVIN_RANGE_IMPORT_H
#define TARVIN_RANGE_IMPORT_H

#include <cstdint>
#include <string>

#include "range_run.h"

namespace sectorrange {

struct ImportRequest {
    std::string file;
    std::string device;       // "C:" or "1:"
    std::uint64_t first = 0;  // 512-byte sectors from the device's start
};

// What an import would write, found before anything is written: the file's sectors, or
// why it is refused (not whole sectors, empty, larger than the room left, no device).
struct ImportPlan {
    RangeOutcome outcome;     // Done when it may go ahead
    std::uint64_t count = 0;  // sectors
};
ImportPlan PlanImport(const ImportRequest &request);

// Plans again (the file may have changed since) and writes. Cancelled leaves the sectors
// before `sectorsDone` written; the journal entry covers the whole range either way.
RangeOutcome ImportFile(const ImportRequest &request, const RunControl &control);

}  // namespace sectorrange

#endif
