// SPDX-License-Identifier: Apache-2.0
// Transfers on block devices through direct I/O, so that the page cache never widens a
// transfer to the page around it: a bad sector fails only the transfers that touch it,
// and its healthy neighbours stay readable and writable.
#ifndef TARVIN_SECTOR_EXACT_IO_H
#define TARVIN_SECTOR_EXACT_IO_H

#include <cstddef>
#include <cstdint>

#include "status.h"

namespace dos {

// Memory that direct I/O takes on every device.
constexpr size_t kDirectMemoryAlignment = 4096;

// `fd` is opened with O_DIRECT; `alignment` is the device's logical sector size. The
// range need not be aligned: its edges are read and merged in an aligned bounce buffer
// (a write to part of a logical sector reads that sector first).
Status ReadSectorExact(int fd, uint32_t alignment, uint64_t offset, void *buffer, size_t count);
Status WriteSectorExact(int fd, uint32_t alignment, uint64_t offset, const void *buffer, size_t count);

}  // namespace dos

#endif
