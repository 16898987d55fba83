// SPDX-License-Identifier: Apache-2.0
// A block device that the system's disk service opened for us after asking the user. We
// may not open the device again ourselves (the kernel checks its permissions on every
// open, also through /proc/self/fd), so the descriptor we were given carries all data,
// and each handle's own description, on which share modes and range locks are taken, is
// one of a lock file standing for the device.
#ifndef TARVIN_HANDED_OVER_MEDIUM_H
#define TARVIN_HANDED_OVER_MEDIUM_H

#include "block_device.h"
#include "medium.h"

namespace dos {

class HandedOverMedium : public Medium {
public:
    // `lockFd` is a descriptor of the lock file, or of a memory file where no lock folder
    // exists, which then keeps the rules within this process only.
    HandedOverMedium(std::string source, UniqueFd fd, UniqueFd lockFd, const BlockDeviceInfo &info);

    const char *kind() const override { return "block device"; }
    uint32_t logicalSectorSize() const override { return alignment_; }
    Status openDescription(UniqueFd *description) const override;
    Status read(int description, uint64_t offset, void *buffer, size_t count) override;
    Status write(int description, uint64_t offset, const void *buffer, size_t count) override;
    Status flush(int description) override;
    Status readAt(uint64_t offset, void *buffer, size_t count) override;
    int probeDescriptor() const override { return fd_.get(); }
    std::string identity() const override;
    bool driverGeometry(uint32_t *heads, uint32_t *sectorsPerTrack) const override;
    // No claims of our own: a writable descriptor was opened exclusively by the service,
    // which holds the whole device against mounts and other exclusive opens for as long
    // as we have it; a read-only one never writes.

private:
    const UniqueFd fd_;
    const UniqueFd lockFd_;
    const BlockDeviceInfo info_;
    const uint32_t alignment_;
};

// The lock file of block device `device` for this user, opened; a memory file where the
// user has no runtime folder.
Status OpenDeviceLockFile(dev_t device, UniqueFd *lock);

}  // namespace dos

#endif
