// SPDX-License-Identifier: Apache-2.0
#include "file_io.h"

#include <cerrno>
#include <unistd.h>

namespace dos {

namespace {

// Skips `done` bytes of the list; returns the index of the first part with bytes left.
int Advance(struct iovec *parts, int partCount, int first, size_t done)
{
    // Each part that `done` fully covers is skipped, and so is a zero-length part even when `done`
    // is 0. The result is therefore a part with bytes left, or partCount. Example: lengths {4, 0,
    // 6} and done 5 skip part 0 (done 1) and part 1, then trim part 2 to length 5 and return 2.
    while (first < partCount && done >= parts[first].iov_len) {
        done -= parts[first].iov_len;
        ++first;
    }
    if (first < partCount) {
        parts[first].iov_base = static_cast<char *>(parts[first].iov_base) + done;
        parts[first].iov_len -= done;
    }
    return first;
}

template <typename Transfer>
int TransferVector(Transfer transfer, int fd, struct iovec *parts, int partCount, uint64_t offset)
{
    // Passing done 0 first drops leading empty parts, so a list with no bytes returns 0 without
    // any system call.
    int first = Advance(parts, partCount, 0, 0);
    while (first < partCount) {
        const ssize_t n = transfer(fd, parts + first, partCount - first, off_t(offset));
        if (n < 0) {
            // The same call is retried with the offset and parts unchanged.
            if (errno == EINTR)
                continue;
            return errno;
        }
        // No bytes moved while some remain (end of file on a read) gives EIO instead of looping
        // forever.
        if (n == 0)
            return EIO;
        offset += uint64_t(n);
        // The offset and the list advance together, so a short transfer resumes exactly where it
        // stopped.
        first = Advance(parts, partCount, first, size_t(n));
    }
    return 0;
}

}  // namespace

int ReadVectorFully(int fd, struct iovec *parts, int partCount, uint64_t offset)
{
    return TransferVector(::preadv, fd, parts, partCount, offset);
}

int WriteVectorFully(int fd, struct iovec *parts, int partCount, uint64_t offset)
{
    return TransferVector(::pwritev, fd, parts, partCount, offset);
}

int ReadFully(int fd, void *buffer, size_t count, uint64_t offset)
{
    struct iovec part = {buffer, count};
    return ReadVectorFully(fd, &part, 1, offset);
}

int WriteFully(int fd, const void *buffer, size_t count, uint64_t offset)
{
    struct iovec part = {const_cast<void *>(buffer), count};
    return WriteVectorFully(fd, &part, 1, offset);
}

}  // namespace dos
