// SPDX-License-Identifier: Apache-2.0
// Comparing a range of a drive or disk with another attached one, or with an image file
// whose first sector stands for the range's first: the runs of sectors that differ.
#ifndef TARVIN_RANGE_COMPARE_H
#define TARVIN_RANGE_COMPARE_H

#include <cstdint>
#include <functional>
#include <string>

#include "range_run.h"

namespace sectorrange {

struct CompareRequest {
    std::string device;       // "C:" or "1:"
    std::string other;        // a device as above, or a file's path
    bool otherIsFile = false;
    std::uint64_t first = 0;
    std::uint64_t count = 0;  // with countGiven; else as far as both sides reach
    bool countGiven = false;
};

// A run of differing sectors, numbered as the device numbers them.
struct SectorRun {
    std::uint64_t first = 0;
    std::uint64_t count = 0;
};
// Each run as soon as it is known to end, in order; the runs are never kept, so a
// medium that differs everywhere costs no memory.
using RunCallback = std::function<void(const SectorRun &)>;

struct CompareResult {
    RangeOutcome outcome;
    std::uint64_t count = 0;              // the sectors compared (or to compare)
    std::uint64_t differingSectors = 0;
    std::uint64_t differingRuns = 0;
    std::uint64_t unreadableSectors = 0;  // compared as zeros, on either side
};

// A range (with countGiven) that either side does not hold is refused before reading.
// A file's bytes after its last whole sector are not compared.
CompareResult CompareRange(const CompareRequest &request, const RunCallback &onRun, const RunControl &control);

}  // namespace sectorrange

#endif
