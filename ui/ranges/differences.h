// SPDX-License-Identifier: Apache-2.0
// The differing runs of the last compare, dialog 930 that lists them, and the step to
// the next one.
#ifndef TARVIN_DIFFERENCES_H
#define TARVIN_DIFFERENCES_H

#include <cstdint>
#include <vector>

#include "pmwin.h"
#include "range_compare.h"

// A medium may differ everywhere: the list keeps the first this many runs.
constexpr size_t kKeptDifferences = 65536;

struct Differences {
    bool valid = false;
    char device = '\0';
    uint64_t deviceSectors = 0;
    std::vector<sectorrange::SectorRun> runs;  // in order, at most kKeptDifferences
    uint64_t runCount = 0;                     // all the compare found
    uint64_t sectorCount = 0;
};
extern Differences differences;

// Dialog 930 over `differences`; a run picked with Lesen is read as the current run.
void ShowDifferencesDialog(HWND window);
// The first kept run that starts after the difference last read while the current run
// is still where that put it, else after the current run's start; read; false when none.
bool StepToNextDifference(HWND window);

#endif
