// SPDX-License-Identifier: Apache-2.0
#include "device_handles.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "doscalls.h"

namespace dos {

Status ReopenMedium(const Device &device, int *fd)
{
    *fd = device.medium->openDescription();
    return *fd < 0 ? Status::LastErrno(Transfer::Open) : Status::Ok();
}

Status ClaimExclusively(Handle &handle)
{
    if (handle.claimFd >= 0 || handle.device.claimPath.empty())
        return Status::Ok();
    const int fd = ::open(handle.device.claimPath.c_str(), O_RDONLY | O_EXCL | O_CLOEXEC);
    if (fd < 0)
        return errno == EBUSY ? Status::Code(ERROR_SHARING_VIOLATION) : Status::LastErrno(Transfer::Open);
    handle.claimFd = fd;
    return Status::Ok();
}

void ReleaseClaim(Handle &handle)
{
    if (handle.claimFd >= 0)
        ::close(handle.claimFd);
    handle.claimFd = -1;
}

}  // namespace dos
