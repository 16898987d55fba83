// SPDX-License-Identifier: Apache-2.0
// The sector every call, record and buffer counts in: disks, drives, Kelmor's runs and
// the program's buffer all address 512-byte sectors, whatever unit a medium has itself.
#ifndef TARVIN_SECTOR_SIZE_H
#define TARVIN_SECTOR_SIZE_H

#include <cstdint>

inline constexpr uint32_t kSectorSize = 512;

#endif
