#include "device_io.h"

#include <cerrno>
#include <sys/uio.h>
#include <unistd.h>

#include "doscalls.h"
#include "error_codes.h"
#include "file_io.h"

namespace dos {

namespace {

APIRET CheckTransfer(const Handle &handle, uint64_t offset, size_t count)
{
    const Device &d = handle.device;
    const uint64_t size = d.sectors * kSectorSize;
    if (offset > size || count > size - offset)
        return ERROR_SECTOR_NOT_FOUND;
    if (count == 0)
        return NO_ERROR;
    const std::map<uint64_t, APIRET> &faults = d.medium->injectedErrors;
    const uint64_t first = d.start + offset / kSectorSize;
    const uint64_t last = d.start + (offset + count - 1) / kSectorSize;
    auto fault = faults.lower_bound(first);
    if (fault != faults.end() && fault->first <= last)
        return fault->second;
    return NO_ERROR;
}

}  // namespace

APIRET ReadDevice(const Handle &handle, uint64_t offset, void *buffer, size_t count)
{
    if (APIRET rc = CheckTransfer(handle, offset, count))
        return rc;
    if (count == 0)
        return NO_ERROR;
    struct iovec area = {buffer, count};
    const int rc = ReadVectorFully(handle.fd, &area, 1, handle.device.start * kSectorSize + offset);
    return ErrnoToCode(rc, Transfer::Read);
}

APIRET WriteDevice(const Handle &handle, uint64_t offset, const void *buffer, size_t count)
{
    if (APIRET rc = CheckTransfer(handle, offset, count))
        return rc;
    if (count == 0)
        return NO_ERROR;
    struct iovec area = {const_cast<void *>(buffer), count};
    int rc = WriteVectorFully(handle.fd, &area, 1, handle.device.start * kSectorSize + offset);
    if (rc == 0 && ::fdatasync(handle.fd) != 0)
        rc = errno;
    return ErrnoToCode(rc, Transfer::Write);
}

}  // namespace dos
