#include "share_locks.h"

#include <fcntl.h>

namespace dos {

namespace {

// Sentinel bytes far beyond any data: four per device, one for each way an open can
// use or deny the device. Holding one is a shared lock; asking whether anybody else
// holds one is a probe for an exclusive lock.
constexpr uint64_t kSentinelBase = uint64_t(1) << 62;
enum Role : uint64_t { kReading = 0, kWriting = 1, kDenyingRead = 2, kDenyingWrite = 3 };

struct flock Range(short type, uint64_t offset, uint64_t length)
{
    struct flock l = {};
    l.l_type = type;
    l.l_whence = SEEK_SET;
    l.l_start = off_t(offset);
    l.l_len = off_t(length);
    return l;
}

uint64_t Sentinel(uint64_t deviceKey, Role role) { return kSentinelBase + deviceKey * 4 + role; }

bool Hold(int fd, uint64_t deviceKey, Role role)
{
    struct flock l = Range(F_RDLCK, Sentinel(deviceKey, role), 1);
    return ::fcntl(fd, F_OFD_SETLK, &l) == 0;
}

bool HeldElsewhere(int fd, uint64_t deviceKey, Role role)
{
    struct flock l = Range(F_WRLCK, Sentinel(deviceKey, role), 1);
    return ::fcntl(fd, F_OFD_GETLK, &l) != 0 || l.l_type != F_UNLCK;
}

}  // namespace

bool TakeShareMode(int fd, uint64_t deviceKey, const ShareRequest &r)
{
    // A read that denies nobody (geometry queries) stays out of the way of everything.
    const bool visibleRead = r.reads && (r.denyRead || r.denyWrite);
    // Hold first, probe second: of two conflicting opens racing each other, the one that
    // probes last always sees the other, so both can fail but never both succeed.
    const bool held = (!visibleRead || Hold(fd, deviceKey, kReading)) && (!r.writes || Hold(fd, deviceKey, kWriting))
                      && (!r.denyRead || Hold(fd, deviceKey, kDenyingRead))
                      && (!r.denyWrite || Hold(fd, deviceKey, kDenyingWrite));
    if (!held)
        return false;
    return !(r.writes && HeldElsewhere(fd, deviceKey, kDenyingWrite))
           && !(visibleRead && HeldElsewhere(fd, deviceKey, kDenyingRead))
           && !(r.denyWrite && HeldElsewhere(fd, deviceKey, kWriting))
           && !(r.denyRead && HeldElsewhere(fd, deviceKey, kReading));
}

bool TakeWriteIntent(int fd, uint64_t deviceKey)
{
    // Held before the probe, as in TakeShareMode, so that a deny-write open racing this
    // write sees it.
    if (Hold(fd, deviceKey, kWriting) && !HeldElsewhere(fd, deviceKey, kDenyingWrite))
        return true;
    DropWriteIntent(fd, deviceKey);
    return false;
}

void DropWriteIntent(int fd, uint64_t deviceKey)
{
    struct flock l = Range(F_UNLCK, Sentinel(deviceKey, kWriting), 1);
    ::fcntl(fd, F_OFD_SETLK, &l);
}

bool LockRange(int fd, bool exclusive, uint64_t offset, uint64_t length)
{
    struct flock l = Range(exclusive ? F_WRLCK : F_RDLCK, offset, length);
    return ::fcntl(fd, F_OFD_SETLK, &l) == 0;
}

void UnlockRange(int fd, uint64_t offset, uint64_t length)
{
    struct flock l = Range(F_UNLCK, offset, length);
    ::fcntl(fd, F_OFD_SETLK, &l);
}

}  // namespace dos
