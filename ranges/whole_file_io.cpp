// SPDX-License-Identifier: Apache-2.0
#include "whole_file_io.h"

#include <cerrno>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sectorrange {

// Loops until every byte is written, moving past each short write. A write that returns 0 gives
// EIO rather than looping forever.
int WriteWhole(int fd, const void *data, std::size_t count)
{
    const auto *p = static_cast<const unsigned char *>(data);
    while (count > 0) {
        const ssize_t n = ::write(fd, p, count);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? errno : EIO;
        p += n;
        count -= std::size_t(n);
    }
    return 0;
}

// Uses pread at a running offset, so the descriptor's file position is never moved. Reaching the
// end of the file before count bytes gives EIO.
int ReadWholeAt(int fd, void *data, std::size_t count, std::uint64_t offset)
{
    auto *p = static_cast<unsigned char *>(data);
    while (count > 0) {
        const ssize_t n = ::pread(fd, p, count, off_t(offset));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? errno : EIO;
        p += n;
        count -= std::size_t(n);
        offset += std::uint64_t(n);
    }
    return 0;
}

// A regular file's size comes from fstat; for a block device the kernel is asked for its size in
// bytes with BLKGETSIZE64.
bool SizeOf(int fd, std::uint64_t *bytes)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return false;
    if (S_ISREG(st.st_mode)) {
        *bytes = std::uint64_t(st.st_size);
        return true;
    }
    // Any other kind of file, or a failed ioctl, gives false.
    return S_ISBLK(st.st_mode) && ::ioctl(fd, BLKGETSIZE64, bytes) == 0;
}

}  // namespace sectorrange
