// SPDX-License-Identifier: Apache-2.0
#include "device_handles.h"

#include <cerrno>
#include <fcntl.h>

#include "doscalls.h"

namespace dos {

Status ReopenMedium(const Device &device, UniqueFd *fd)
{
    return device.medium->openDescription(fd).during(Transfer::Open);
}

Status ClaimExclusively(Handle &handle)
{
    // Nothing to do when this handle already holds the claim or the device names nothing to claim;
    // both count as success.
    if (handle.claimFd.valid() || handle.device.claimPath.empty())
        return Status::Ok();
    const int fd = ::open(handle.device.claimPath.c_str(), O_RDONLY | O_EXCL | O_CLOEXEC);
    if (fd < 0)
        return errno == EBUSY ? Status::Code(ERROR_SHARING_VIOLATION) : Status::LastErrno(Transfer::Open);
    handle.claimFd.reset(fd);
    return Status::Ok();
}

void ReleaseClaim(Handle &handle)
{
    // Closing the descriptor ends the O_EXCL claim.
    handle.claimFd.reset();
}

}  // namespace dos
