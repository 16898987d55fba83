// SPDX-License-Identifier: Apache-2.0
#include "error_codes.h"

#include <cerrno>

#include "doscalls.h"

namespace dos {

// Unlisted errors become a read or write fault by direction, so EIO on a write gives
// ERROR_WRITE_FAULT. A full disk or too-large file reports ERROR_SECTOR_NOT_FOUND.
APIRET ErrnoToCode(int error, Transfer what)
{
    switch (error) {
    case 0:
        return NO_ERROR;
    case EACCES:
    case EPERM:
        return ERROR_ACCESS_DENIED;
    case EROFS:
        return ERROR_WRITE_PROTECT;
    case ENOMEDIUM:
    case ENXIO:
    case ENODEV:
        return ERROR_NOT_READY;
    case ENOSPC:
    case EFBIG:
        return ERROR_SECTOR_NOT_FOUND;
    case EBUSY:
        return ERROR_SHARING_VIOLATION;
    case ENOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    case ENOENT:
        return ERROR_FILE_NOT_FOUND;
    default:
        return what == Transfer::Write ? ERROR_WRITE_FAULT : ERROR_READ_FAULT;
    }
}

}  // namespace dos
