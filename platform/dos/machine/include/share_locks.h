// SPDX-License-Identifier: Apache-2.0
// Share modes and device locks as open-file-description locks, so they hold between the
// handles of one process and between processes alike.
#ifndef TARVIN_SHARE_LOCKS_H
#define TARVIN_SHARE_LOCKS_H

#include <cstdint>

#include "status.h"

namespace dos {

struct ShareRequest {
    bool reads = false;
    bool writes = false;
    bool denyRead = false;
    bool denyWrite = false;
};

// Registers the open on `fd` for the device keyed `deviceKey` (its first sector on the
// medium). ERROR_SHARING_VIOLATION when an open held elsewhere conflicts; the caller then
// closes `fd`, which drops whatever was registered.
Status TakeShareMode(int fd, uint64_t deviceKey, const ShareRequest &request);

// Registers a write under way on the device keyed `deviceKey` for the length of one
// write, the way a write open does for its life. ERROR_SHARING_VIOLATION when an open
// held elsewhere denies writing; the intent is then already dropped.
Status TakeWriteIntent(int fd, uint64_t deviceKey);
void DropWriteIntent(int fd, uint64_t deviceKey);

// Byte range lock of the data, exclusive where the description may write;
// ERROR_DRIVE_LOCKED on conflict.
Status LockRange(int fd, bool exclusive, uint64_t offset, uint64_t length);
void UnlockRange(int fd, uint64_t offset, uint64_t length);

}  // namespace dos

#endif
