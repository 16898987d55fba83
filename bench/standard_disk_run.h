// SPDX-License-Identifier: Apache-2.0
// The run the disk benchmarks move: 16 sectors of the standard test disk's first drive,
// from a start inside it that crosses a track boundary.
#ifndef TARVIN_BENCH_STANDARD_DISK_RUN_H
#define TARVIN_BENCH_STANDARD_DISK_RUN_H

#include <cstdint>

#include "sector_size.h"

constexpr uint32_t kRunSectors = 16;
constexpr uint32_t kRunBytes = kRunSectors * kSectorSize;
constexpr uint32_t kHiddenSectors = 63;  // the first drive of the standard disk
constexpr uint32_t kStartRba = 1000;     // crosses a track boundary at 1008

#endif
