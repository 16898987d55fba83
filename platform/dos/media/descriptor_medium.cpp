// SPDX-License-Identifier: Apache-2.0
#include "descriptor_medium.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include "file_io.h"
#include "medium_identity.h"
#include "sector_exact_io.h"

namespace dos {

namespace {

// One descriptor of /proc/self/fd serves the whole process. It is opened on first use and reset in
// forked children by the atfork handler.
UniqueFd descriptorFolder;

void ForgetDescriptorFolder() { descriptorFolder.reset(); }

// Our own descriptors as a folder: reopening through it walks one name instead of four
// on every call. A forked child must not reach its parent's table: fork drops the folder
// there, and the child opens its own on first use, so no call pays for a getpid. Without
// that guarantee (the handler could not be registered) every reopen walks the path.
int OwnDescriptorFolder()
{
    // The handler is registered once, on the first call. The static keeps the result, so later
    // calls neither register again nor retry after a failure.
    static const bool forgottenInChildren = ::pthread_atfork(nullptr, nullptr, ForgetDescriptorFolder) == 0;
    if (!forgottenInChildren)
        return -1;
    if (!descriptorFolder.valid())
        descriptorFolder.reset(::open("/proc/self/fd", O_PATH | O_DIRECTORY | O_CLOEXEC));
    return descriptorFolder.get();
}

}  // namespace

Status DescriptorMedium::reopen(int flags, UniqueFd *description) const
{
    const int folder = OwnDescriptorFolder();
    // Opening /proc/self/fd/<n> gives a new open file description of the same file with these
    // flags, not a dup that shares offset and status flags. So O_DIRECT or read-only can differ
    // from fd_'s.
    const int fd = folder < 0 ? ::open(reopenPath().c_str(), flags)
                              : ::openat(folder, std::to_string(fd_.get()).c_str(), flags);
    if (fd < 0)
        return Status::LastErrno();
    description->reset(fd);
    return Status::Ok();
}

Status DescriptorMedium::openDescription(UniqueFd *description) const
{
    return reopen((readOnly ? O_RDONLY : O_RDWR) | O_CLOEXEC, description);
}

Status DescriptorMedium::read(int description, uint64_t offset, void *buffer, size_t count)
{
    return Status::Errno(ReadFully(description, buffer, count, offset));
}

Status DescriptorMedium::write(int description, uint64_t offset, const void *buffer, size_t count)
{
    return Status::Errno(WriteFully(description, buffer, count, offset));
}

Status DescriptorMedium::flush(int description)
{
    // fdatasync goes through the caller's description, but it flushes the file's data whichever
    // description wrote it.
    return ::fdatasync(description) == 0 ? Status::Ok() : Status::LastErrno();
}

Status DescriptorMedium::readAt(uint64_t offset, void *buffer, size_t count)
{
    return Status::Errno(ReadFully(fd_.get(), buffer, count, offset));
}

Status DescriptorMedium::openLongReadDescription(UniqueFd *description, bool *direct) const
{
    *direct = false;
    return reopen(O_RDONLY | O_CLOEXEC, description);
}

std::string DescriptorMedium::identity() const
{
    return MediumIdentity(fd_.get());
}

bool ImageFileMedium::reaches(uint64_t end) const
{
    struct stat st;
    // A failed fstat counts as reaching. The result is false only when the size is known and `end`
    // exceeds it, e.g. end 4096 on a 4000-byte file.
    return ::fstat(fd_.get(), &st) != 0 || end <= uint64_t(st.st_size);
}

// The base is initialised first, so fd_ already holds the moved descriptor when LogicalSectorSize
// reads it; alignment_ is fixed from then on.
BlockDeviceMedium::BlockDeviceMedium(std::string source, UniqueFd fd, const BlockDeviceInfo &info, dev_t device)
    : DescriptorMedium(std::move(source), std::move(fd)), info_(info), device_(device),
      alignment_(LogicalSectorSize(fd_.get()))
{
}

Status BlockDeviceMedium::openDescription(UniqueFd *description) const
{
    // Each block-device description bypasses the page cache, which is why read and write go
    // through the sector-exact helpers aligned to alignment_.
    return reopen((readOnly ? O_RDONLY : O_RDWR) | O_CLOEXEC | O_DIRECT, description);
}

Status BlockDeviceMedium::read(int description, uint64_t offset, void *buffer, size_t count)
{
    return ReadSectorExact(description, alignment_, offset, buffer, count);
}

Status BlockDeviceMedium::write(int description, uint64_t offset, const void *buffer, size_t count)
{
    return WriteSectorExact(description, alignment_, offset, buffer, count);
}

Status BlockDeviceMedium::readAt(uint64_t offset, void *buffer, size_t count)
{
    // The direct descriptor is opened on the first readAt and kept for later ones. A failed open
    // is returned, and the next call tries again.
    if (!directFd_.valid()) {
        if (Status rc = reopen(O_RDONLY | O_DIRECT | O_CLOEXEC, &directFd_); rc.failed())
            return rc;
    }
    return ReadSectorExact(directFd_.get(), alignment_, offset, buffer, count);
}

Status BlockDeviceMedium::openLongReadDescription(UniqueFd *description, bool *direct) const
{
    // `direct` is set from the O_DIRECT attempt before any fallback. A page-cache description
    // opened after EINVAL therefore leaves it false, and any other error is returned as is.
    Status rc = reopen(O_RDONLY | O_DIRECT | O_CLOEXEC, description);
    *direct = rc.ok();
    // Some drivers refuse direct I/O: their reads go through the page cache.
    if (rc.isErrno(EINVAL))
        rc = reopen(O_RDONLY | O_CLOEXEC, description);
    return rc;
}

Status BlockDeviceMedium::readLong(int description, bool direct, uint64_t offset, void *buffer, size_t count)
{
    if (!direct)
        return Status::Errno(ReadFully(description, buffer, count, offset));
    // The straight read needs offset, count and buffer all aligned. With alignment 512, offset
    // 1024 and count 4096 from an aligned buffer read straight through, while offset 100 goes
    // through ReadSectorExact.
    const bool aligned = offset % alignment_ == 0 && count % alignment_ == 0
                         && reinterpret_cast<uintptr_t>(buffer) % kDirectMemoryAlignment == 0;
    if (aligned)
        return Status::Errno(ReadFully(description, buffer, count, offset));
    return ReadSectorExact(description, alignment_, offset, buffer, count);
}

bool BlockDeviceMedium::driverGeometry(uint32_t *heads, uint32_t *sectorsPerTrack) const
{
    // A zero heads or sectors-per-track, left by a failed HDIO_GETGEO or reported by the driver,
    // means no geometry.
    if (info_.heads == 0 || info_.sectorsPerTrack == 0)
        return false;
    *heads = info_.heads;
    *sectorsPerTrack = info_.sectorsPerTrack;
    return true;
}

}  // namespace dos
