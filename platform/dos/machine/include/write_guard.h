// SPDX-License-Identifier: Apache-2.0
// What every write holds while it goes out, whoever writes: the sectors must belong to
// nobody else, and nobody else may start on them until the write is done.
#ifndef TARVIN_WRITE_GUARD_H
#define TARVIN_WRITE_GUARD_H

#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

#include "machine_state.h"

namespace dos {

class WriteGuard {
public:
    WriteGuard() = default;
    ~WriteGuard();
    WriteGuard(const WriteGuard &) = delete;
    WriteGuard &operator=(const WriteGuard &) = delete;

    // Takes the byte range [offset, offset + length) of `medium` for a write through `fd`,
    // on behalf of `owner` (null for a write that belongs to no handle):
    // - the range itself, unless the owner has it locked already; 108 when another
    //   description has any of it locked or is writing there;
    // - the write intent of every drive the range touches; 32 when another open of such
    //   a drive denies writing;
    // - on block devices, the kernel's exclusive claim of every partition the range
    //   touches (of the device itself when it has none) that the owner does not hold;
    //   32 when it is mounted or held. An image file that backs loop devices is guarded
    //   the same way through each of them, for the part of the file it shows.
    // What was taken is released when the guard goes.
    Status Take(const MachineState &machine, const Medium &medium, int fd, const Handle *owner, uint64_t offset,
                uint64_t length);

    // Whether this guard, taken on `fd`, holds all of [offset, offset + length).
    bool covers(int fd, uint64_t offset, uint64_t length) const
    {
        return fd == fd_ && offset >= offset_ && offset - offset_ <= length_ && length <= length_ - (offset - offset_);
    }

private:
    Status LockRange(const Handle *owner);
    Status TakeWriteIntents(const MachineState &machine, const Medium &medium, const Handle *owner);
    Status ClaimPartitions(const Medium &medium, const Handle *owner);
    Status ClaimLoopDevices(const Handle *owner);
    // The partitions of `device` that the device's byte range touches, or the whole
    // device (`whole`) when it has none.
    Status ClaimCovering(dev_t device, const std::string &whole, uint64_t offset, uint64_t length,
                         const Handle *owner);
    Status Claim(const std::string &node);

    int fd_ = -1;
    uint64_t offset_ = 0;
    uint64_t length_ = 0;
    bool rangeLocked_ = false;
    std::vector<uint64_t> intents_;
    std::vector<UniqueFd> claims_;
};

}  // namespace dos

#endif
