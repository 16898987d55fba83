// SPDX-License-Identifier: Apache-2.0
#include "device_handles.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "doscalls.h"
#include "error_codes.h"

namespace dos {

int ReopenMedium(const Device &device, APIRET *code)
{
    const int fd = device.medium->openDescription();
    if (fd < 0)
        *code = ErrnoToCode(errno, Transfer::Open);
    return fd;
}

APIRET ClaimExclusively(Handle &handle)
{
    if (handle.claimFd >= 0 || handle.device.claimPath.empty())
        return NO_ERROR;
    const int fd = ::open(handle.device.claimPath.c_str(), O_RDONLY | O_EXCL | O_CLOEXEC);
    if (fd < 0)
        return errno == EBUSY ? ERROR_SHARING_VIOLATION : ErrnoToCode(errno, Transfer::Open);
    handle.claimFd = fd;
    return NO_ERROR;
}

void ReleaseClaim(Handle &handle)
{
    if (handle.claimFd >= 0)
        ::close(handle.claimFd);
    handle.claimFd = -1;
}

}  // namespace dos
