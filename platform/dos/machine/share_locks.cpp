// SPDX-License-Identifier: Apache-2.0
#include "share_locks.h"

#include <fcntl.h>

#include "doscalls.h"

namespace dos {

namespace {

// Sentinel bytes far beyond any data: four per device, one for each way an open can
// use or deny the device. Holding one is a shared lock; asking whether anybody else
// holds one is a probe for an exclusive lock. Laid out so that what the usual opens hold
// is one run of bytes, and what they probe is one run: a read denying writes holds
// reading and denying-write and probes writing and denying-read; a write denying both
// holds the last three and probes the first three. One fcntl each, whatever the mode.
constexpr uint64_t kSentinelBase = uint64_t(1) << 62;
constexpr unsigned kRoleCount = 4;
constexpr unsigned kReading = 1u << 0;
constexpr unsigned kDenyingWrite = 1u << 1;
constexpr unsigned kWriting = 1u << 2;
constexpr unsigned kDenyingRead = 1u << 3;

struct flock Range(short type, uint64_t offset, uint64_t length)
{
    struct flock l = {};
    l.l_type = type;
    l.l_whence = SEEK_SET;
    l.l_start = off_t(offset);
    l.l_len = off_t(length);
    return l;
}

// Calls `apply(first sentinel, count)` for each run of consecutive roles in `roles`,
// until one returns false.
template <typename Apply>
bool ForEachRun(uint64_t deviceKey, unsigned roles, Apply apply)
{
    for (unsigned first = 0; first < kRoleCount;) {
        if (!(roles & (1u << first))) {
            ++first;
            continue;
        }
        unsigned end = first;
        while (end < kRoleCount && (roles & (1u << end)))
            ++end;
        if (!apply(kSentinelBase + deviceKey * kRoleCount + first, end - first))
            return false;
        first = end;
    }
    return true;
}

bool Hold(int fd, uint64_t deviceKey, unsigned roles)
{
    return ForEachRun(deviceKey, roles, [fd](uint64_t first, uint64_t count) {
        struct flock l = Range(F_RDLCK, first, count);
        return ::fcntl(fd, F_OFD_SETLK, &l) == 0;
    });
}

bool HeldElsewhere(int fd, uint64_t deviceKey, unsigned roles)
{
    return !ForEachRun(deviceKey, roles, [fd](uint64_t first, uint64_t count) {
        struct flock l = Range(F_WRLCK, first, count);
        return ::fcntl(fd, F_OFD_GETLK, &l) == 0 && l.l_type == F_UNLCK;
    });
}

}  // namespace

Status TakeShareMode(int fd, uint64_t deviceKey, const ShareRequest &r)
{
    // A read that denies nobody (geometry queries) stays out of the way of everything.
    const bool visibleRead = r.reads && (r.denyRead || r.denyWrite);
    const unsigned held = (visibleRead ? kReading : 0) | (r.writes ? kWriting : 0) | (r.denyRead ? kDenyingRead : 0) |
                          (r.denyWrite ? kDenyingWrite : 0);
    const unsigned conflicting = (r.writes ? kDenyingWrite : 0) | (visibleRead ? kDenyingRead : 0) |
                                 (r.denyWrite ? kWriting : 0) | (r.denyRead ? kReading : 0);
    // Hold first, probe second: of two conflicting opens racing each other, the one that
    // probes last always sees the other, so both can fail but never both succeed.
    if (Hold(fd, deviceKey, held) && !HeldElsewhere(fd, deviceKey, conflicting))
        return Status::Ok();
    return Status::Code(ERROR_SHARING_VIOLATION);
}

Status TakeWriteIntent(int fd, uint64_t deviceKey)
{
    // Held before the probe, as in TakeShareMode, so that a deny-write open racing this
    // write sees it.
    if (Hold(fd, deviceKey, kWriting) && !HeldElsewhere(fd, deviceKey, kDenyingWrite))
        return Status::Ok();
    DropWriteIntent(fd, deviceKey);
    return Status::Code(ERROR_SHARING_VIOLATION);
}

void DropWriteIntent(int fd, uint64_t deviceKey)
{
    ForEachRun(deviceKey, kWriting, [fd](uint64_t first, uint64_t count) {
        UnlockRange(fd, first, count);
        return true;
    });
}

Status LockRange(int fd, bool exclusive, uint64_t offset, uint64_t length)
{
    struct flock l = Range(exclusive ? F_WRLCK : F_RDLCK, offset, length);
    return ::fcntl(fd, F_OFD_SETLK, &l) == 0 ? Status::Ok() : Status::Code(ERROR_DRIVE_LOCKED);
}

void UnlockRange(int fd, uint64_t offset, uint64_t length)
{
    struct flock l = Range(F_UNLCK, offset, length);
    ::fcntl(fd, F_OFD_SETLK, &l);
}

}  // namespace dos
