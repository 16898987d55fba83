// SPDX-License-Identifier: Apache-2.0
// Whole transfers on a file descriptor: short transfers are completed and EINTR retried,
// so a caller sees either everything moved or an errno.
#ifndef TARVIN_FILE_IO_H
#define TARVIN_FILE_IO_H

#include <cstddef>
#include <cstdint>
#include <sys/uio.h>

namespace dos {

// 0, or the errno of the failing call; a read that meets the end of the file gives EIO.
int ReadFully(int fd, void *buffer, size_t count, uint64_t offset);
int WriteFully(int fd, const void *buffer, size_t count, uint64_t offset);

// The same for a gather/scatter list; the vector array is consumed (adjusted in place).
int ReadVectorFully(int fd, struct iovec *parts, int partCount, uint64_t offset);
int WriteVectorFully(int fd, struct iovec *parts, int partCount, uint64_t offset);

}  // namespace dos

#endif
