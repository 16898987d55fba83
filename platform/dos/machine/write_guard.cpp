// SPDX-License-Identifier: Apache-2.0
#include "write_guard.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

#include "block_device.h"
#include "doscalls.h"
#include "partition_probe.h"
#include "saturated_ranges.h"
#include "share_locks.h"

namespace dos {

namespace {

struct DriveExtent {
    uint64_t start;  // also the key its opens are registered under
    uint64_t sectors;
};

// The drives other programs may have open on the medium: the machine's own where it has
// the medium attached; else, for a write such as an undo that belongs to no attached
// disk, those its partition table makes, or the whole medium as one volume.
std::vector<DriveExtent> DrivesOn(const MachineState &machine, const Medium &medium)
{
    std::vector<DriveExtent> drives;
    for (const Device &drive : machine.drives)
        if (drive.medium.get() == &medium)
            drives.push_back({drive.start, drive.sectors});
    if (!drives.empty())
        return drives;
    bool hasTable = false;
    std::vector<ProbedPartition> partitions;
    if (ProbePartitions(medium.probeDescriptor(), &hasTable, &partitions).failed() || !hasTable)
        return {{0, medium.sectors}};
    for (const ProbedPartition &p : partitions)
        if (!p.extended && IsRecognisedDriveType(p.type))
            drives.push_back({p.start, p.sectors});
    return drives;
}

bool OwnerHolds(const Handle *owner, const std::string &node)
{
    return owner && owner->claimFd.valid() && owner->device.claimPath == node;
}

}  // namespace

WriteGuard::~WriteGuard()
{
    claims_.clear();
    for (uint64_t key : intents_)
        DropWriteIntent(fd_, key);
    if (rangeLocked_)
        UnlockRange(fd_, offset_, length_);
}

Status WriteGuard::Take(const MachineState &machine, const Medium &medium, int fd, const Handle *owner,
                        uint64_t offset, uint64_t length)
{
    fd_ = fd;
    offset_ = offset;
    length_ = length;
    if (Status rc = LockRange(owner); rc.failed())
        return rc;
    if (Status rc = TakeWriteIntents(machine, medium, owner); rc.failed())
        return rc;
    return ClaimPartitions(medium, owner);
}

Status WriteGuard::LockRange(const Handle *owner)
{
    // A locked handle's lock covers its whole device already; a second lock of ours on
    // part of it would split it when released.
    if (owner && owner->locked)
        return Status::Ok();
    if (Status rc = dos::LockRange(fd_, true, offset_, length_); rc.failed())
        return rc;
    rangeLocked_ = true;
    return Status::Ok();
}

Status WriteGuard::TakeWriteIntents(const MachineState &machine, const Medium &medium, const Handle *owner)
{
    for (const DriveExtent &drive : DrivesOn(machine, medium)) {
        if (!RangesOverlap(offset_, length_, drive.start * kSectorSize, drive.sectors * kSectorSize))
            continue;
        // A drive's own write open registered its intent when it opened.
        if (owner && !owner->physical && owner->canWrite && owner->device.start == drive.start)
            continue;
        if (Status rc = TakeWriteIntent(fd_, drive.start); rc.failed())
            return rc;
        intents_.push_back(drive.start);
    }
    return Status::Ok();
}

Status WriteGuard::ClaimPartitions(const Medium &medium, const Handle *owner)
{
    if (medium.kernelDevice() == 0)
        return ClaimLoopDevices(owner);
    // Holding the whole device means no partition of it was held when we took it, and
    // none can be since.
    const std::string whole = medium.claimNode();
    if (OwnerHolds(owner, whole))
        return Status::Ok();
    return ClaimCovering(medium.kernelDevice(), whole, offset_, length_, owner);
}

// An image file behind a loop device is that device's sectors too: a file system
// mounted from the device must not change under it through the file.
Status WriteGuard::ClaimLoopDevices(const Handle *owner)
{
    struct stat st;
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode))
        return Status::Ok();
    const uint64_t writeEnd = offset_ + length_;
    for (const LoopBacking &loop : LoopDevicesBackedBy(st.st_dev, st.st_ino)) {
        if (!RangesOverlap(offset_, length_, loop.offset, loop.bytes))
            continue;
        const uint64_t from = std::max(offset_, loop.offset) - loop.offset;
        const uint64_t to = std::min(writeEnd, SaturatedAdd(loop.offset, loop.bytes)) - loop.offset;
        if (Status rc = ClaimCovering(loop.device, loop.node, from, to - from, owner); rc.failed())
            return rc;
    }
    return Status::Ok();
}

Status WriteGuard::ClaimCovering(dev_t device, const std::string &whole, uint64_t offset, uint64_t length,
                                 const Handle *owner)
{
    const std::vector<KernelPartition> partitions = ListKernelPartitions(device);
    if (partitions.empty())
        return Claim(whole);
    // Sectors outside every partition (the tables, gaps) belong to the disk alone, as
    // for any partitioning tool.
    for (const KernelPartition &p : partitions) {
        if (!RangesOverlap(offset, length, p.start * kSectorSize, p.sectors * kSectorSize) || OwnerHolds(owner, p.node))
            continue;
        if (Status rc = Claim(p.node); rc.failed())
            return rc;
    }
    return Status::Ok();
}

Status WriteGuard::Claim(const std::string &node)
{
    UniqueFd claim(::open(node.c_str(), O_RDONLY | O_EXCL | O_CLOEXEC));
    if (claim.valid()) {
        claims_.push_back(std::move(claim));
        return Status::Ok();
    }
    // A partition without a device node cannot have been mounted through one.
    if (errno == ENOENT)
        return Status::Ok();
    // A device the user may not open (a loop device root set up over the user's own
    // image) is judged by what the system says of it.
    if (errno == EACCES || errno == EPERM)
        return DeviceInUse(node) ? Status::Code(ERROR_SHARING_VIOLATION) : Status::Ok();
    return errno == EBUSY ? Status::Code(ERROR_SHARING_VIOLATION) : Status::LastErrno(Transfer::Open);
}

}  // namespace dos
