/*
 * Moves bytes between a device or medium and the caller's memory. Device offsets become medium
 * offsets by adding start * 512, after checks against both the device and its medium. Block
 * devices go through direct, sector-aligned I/O; other media use plain positioned I/O. Every write
 * in this file goes through WriteUnderGuard: take the write guard, check the image end, journal
 * the old contents, write, then fdatasync.
 */
#include "device_io.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include "block_device.h"
#include "doscalls.h"
#include "error_codes.h"
#include "file_io.h"
#include "journal.h"
#include "sector_exact_io.h"
#include "write_guard.h"

namespace dos {

namespace {

bool InsideMedium(const Medium &medium, uint64_t offset, uint64_t count)
{
    // Compared as offset <= size and count <= size - offset, so a huge count cannot wrap. For a
    // 1474560-byte medium, offset 1474048 with count 512 fits and count 1024 does not.
    const uint64_t size = medium.sectors * kSectorSize;
    return offset <= size && count <= size - offset;
}

APIRET CheckTransfer(const Handle &handle, uint64_t offset, size_t count)
{
    const Device &d = handle.device;
    // The device's own bounds come first, then the medium's, because the device's sector count
    // alone may overstate it.
    const uint64_t size = d.sectors * kSectorSize;
    if (offset > size || count > size - offset)
        return ERROR_SECTOR_NOT_FOUND;
    // A drive whose table entry overstates it still never reaches past its medium, so a
    // write can never grow an image file.
    if (!InsideMedium(*d.medium, d.start * kSectorSize + offset, count))
        return ERROR_SECTOR_NOT_FOUND;
    return NO_ERROR;
}

uint32_t DirectAlignment(Medium &medium, int fd)
{
    // Zero means not yet asked. The logical sector size is queried once and kept on the medium.
    if (medium.directAlignment == 0)
        medium.directAlignment = LogicalSectorSize(fd);
    return medium.directAlignment;
}

// `fd` reaches the medium: with direct I/O on a block device, plainly elsewhere.
int ReadAt(Medium &medium, int fd, uint64_t offset, void *buffer, size_t count)
{
    if (medium.blockDevice)
        return ReadSectorExact(fd, DirectAlignment(medium, fd), offset, buffer, count);
    return ReadFully(fd, buffer, count, offset);
}

int WriteAt(Medium &medium, int fd, uint64_t offset, const void *buffer, size_t count)
{
    if (medium.blockDevice)
        return WriteSectorExact(fd, DirectAlignment(medium, fd), offset, buffer, count);
    return WriteFully(fd, buffer, count, offset);
}

// An image cut short since it was attached must not grow back.
APIRET CheckImageEnd(const Medium &medium, int fd, uint64_t offset, size_t count)
{
    struct stat st;
    // A block device has a fixed size and is not checked. For an image, a write may end at the
    // current file size but not past it.
    if (medium.blockDevice || ::fstat(fd, &st) != 0 || offset + count <= uint64_t(st.st_size))
        return NO_ERROR;
    return ERROR_SECTOR_NOT_FOUND;
}

APIRET WriteUnderGuard(MachineState &machine, Medium &medium, int fd, const Handle *owner, uint64_t offset,
                       const void *buffer, size_t count)
{
    WriteGuard guard;
    // Taken before the image check and the journal, so no other guarded write can land between
    // recording the old contents and writing the new ones.
    if (APIRET rc = guard.Take(machine, medium, fd, owner, offset, count))
        return rc;
    if (APIRET rc = CheckImageEnd(medium, fd, offset, count))
        return rc;
    if (APIRET rc = JournalBeforeWrite(medium, offset, buffer, count))
        return rc;
    int rc = WriteAt(medium, fd, offset, buffer, count);
    // The data must reach the medium before success is reported. A sync failure turns a good write
    // into its errno.
    if (rc == 0 && ::fdatasync(fd) != 0)
        rc = errno;
    return ErrnoToCode(rc, Transfer::Write);
}

}  // namespace

APIRET ReadDevice(const Handle &handle, uint64_t offset, void *buffer, size_t count)
{
    if (APIRET rc = CheckTransfer(handle, offset, count))
        return rc;
    // Even an empty transfer must lie inside the device.
    if (count == 0)
        return NO_ERROR;
    const int rc = ReadAt(*handle.device.medium, handle.fd, handle.device.start * kSectorSize + offset, buffer, count);
    return ErrnoToCode(rc, Transfer::Read);
}

APIRET WriteDevice(const Handle &handle, uint64_t offset, const void *buffer, size_t count)
{
    if (APIRET rc = CheckTransfer(handle, offset, count))
        return rc;
    if (count == 0)
        return NO_ERROR;
    return WriteUnderGuard(Machine(), *handle.device.medium, handle.fd, &handle,
                           handle.device.start * kSectorSize + offset, buffer, count);
}

int ReadMediumBytes(Medium &medium, uint64_t offset, void *buffer, size_t count)
{
    if (!medium.blockDevice)
        return ReadFully(medium.fd, buffer, count, offset);
    if (medium.directFd < 0) {
        medium.directFd = medium.reopen(O_RDONLY | O_DIRECT | O_CLOEXEC);
        if (medium.directFd < 0)
            return errno;
    }
    return ReadAt(medium, medium.directFd, offset, buffer, count);
}

APIRET WriteMediumGuarded(MachineState &machine, const std::shared_ptr<Medium> &medium, uint64_t offset,
                          const void *buffer, size_t count)
{
    if (medium->readOnly)
        return ERROR_WRITE_PROTECT;
    if (!InsideMedium(*medium, offset, count))
        return ERROR_SECTOR_NOT_FOUND;
    // A description of its own, so the range lock and intents are told apart from every
    // handle's.
    const int flags = O_RDWR | O_CLOEXEC | (medium->blockDevice ? O_DIRECT : 0);
    // The descriptor is opened for this write only and closed once it is done.
    const int fd = medium->reopen(flags);
    if (fd < 0)
        return ErrnoToCode(errno, Transfer::Open);
    const APIRET rc = WriteUnderGuard(machine, *medium, fd, nullptr, offset, buffer, count);
    ::close(fd);
    return rc;
}

}  // namespace dos
