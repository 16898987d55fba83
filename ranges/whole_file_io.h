// SPDX-License-Identifier: Apache-2.0
// Whole transfers on a file descriptor: short ones completed, EINTR retried.
#ifndef TARVIN_WHOLE_FILE_IO_H
#define TARVIN_WHOLE_FILE_IO_H

#include <cstddef>
#include <cstdint>

namespace sectorrange {

// 0 or the errno; a file that ends before `count` bytes gives EIO.
int WriteWhole(int fd, const void *data, std::size_t count);
int ReadWholeAt(int fd, void *data, std::size_t count, std::uint64_t offset);

// The size in bytes of a regular file or a block device; false for anything else.
bool SizeOf(int fd, std::uint64_t *bytes);

}  // namespace sectorrange

#endif
