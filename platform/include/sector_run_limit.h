// SPDX-License-Identifier: Apache-2.0
// The longest run of sectors the program reads, shows and saves at a time.
#ifndef TARVIN_SECTOR_RUN_LIMIT_H
#define TARVIN_SECTOR_RUN_LIMIT_H

#include <cstdint>

inline constexpr uint32_t kMaxRunSectors = 16;

#endif
