// SPDX-License-Identifier: Apache-2.0
// Media behind a descriptor of our own: image files, block devices and the demo
// machine's memory disks. Each handle reopens the descriptor for its own description.
#ifndef TARVIN_DESCRIPTOR_MEDIUM_H
#define TARVIN_DESCRIPTOR_MEDIUM_H

#include "block_device.h"
#include "medium.h"

namespace dos {

class DescriptorMedium : public Medium {
public:
    DescriptorMedium(std::string source, UniqueFd fd) : Medium(std::move(source)), fd_(std::move(fd)) {}

    Status openDescription(UniqueFd *description) const override;
    Status read(int description, uint64_t offset, void *buffer, size_t count) override;
    Status write(int description, uint64_t offset, const void *buffer, size_t count) override;
    Status flush(int description) override;
    Status readAt(uint64_t offset, void *buffer, size_t count) override;
    Status openLongReadDescription(UniqueFd *description, bool *direct) const override;
    int probeDescriptor() const override { return fd_.get(); }
    std::string identity() const override;

protected:
    // A new open file description of the same file or device.
    Status reopen(int flags, UniqueFd *description) const;
    std::string reopenPath() const { return "/proc/self/fd/" + std::to_string(fd_.get()); }

    const UniqueFd fd_;
};

class ImageFileMedium : public DescriptorMedium {
public:
    // `sectorSize` is the unit the image's partition tables count in.
    ImageFileMedium(std::string source, UniqueFd fd, uint32_t sectorSize)
        : DescriptorMedium(std::move(source), std::move(fd)), sectorSize_(sectorSize)
    {
    }
    const char *kind() const override { return "image"; }
    uint32_t logicalSectorSize() const override { return sectorSize_; }
    bool reaches(uint64_t end) const override;

private:
    const uint32_t sectorSize_;
};

// The demo machine's: an anonymous memory file, lost at exit, so never journaled.
class MemoryDiskMedium : public DescriptorMedium {
public:
    using DescriptorMedium::DescriptorMedium;
    const char *kind() const override { return "demo"; }
    bool journaled() const override { return false; }
    int descriptor() const { return fd_.get(); }  // for writing the demo's contents
};

// Read and written sector-exactly through direct I/O, so that the page cache never
// widens a transfer to the page around it and one bad sector fails only its own.
class BlockDeviceMedium : public DescriptorMedium {
public:
    BlockDeviceMedium(std::string source, UniqueFd fd, const BlockDeviceInfo &info, dev_t device);

    const char *kind() const override { return "block device"; }
    uint32_t logicalSectorSize() const override { return alignment_; }
    Status openDescription(UniqueFd *description) const override;
    Status read(int description, uint64_t offset, void *buffer, size_t count) override;
    Status write(int description, uint64_t offset, const void *buffer, size_t count) override;
    Status readAt(uint64_t offset, void *buffer, size_t count) override;
    // Direct I/O where the device takes it, else through the page cache. Direct reads
    // of whole logical sectors into memory aligned to 4096 bytes go straight into it;
    // others through a bounce buffer of at most 1 MiB at a time.
    Status openLongReadDescription(UniqueFd *description, bool *direct) const override;
    Status readLong(int description, bool direct, uint64_t offset, void *buffer, size_t count) override;
    bool driverGeometry(uint32_t *heads, uint32_t *sectorsPerTrack) const override;
    dev_t kernelDevice() const override { return device_; }
    std::string claimNode() const override { return reopenPath(); }

private:
    const BlockDeviceInfo info_;
    const dev_t device_;
    const uint32_t alignment_;
    UniqueFd directFd_;  // read-only with direct I/O, opened on first use
};

}  // namespace dos

#endif
