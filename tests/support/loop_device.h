// SPDX-License-Identifier: Apache-2.0
// Loop devices and mounts for the tests that need a real block device. Each helper
// undoes its work when it goes, so a failing test leaves nothing attached or mounted.
#ifndef TARVIN_TEST_LOOP_DEVICE_H
#define TARVIN_TEST_LOOP_DEVICE_H

#include <cstdint>
#include <memory>
#include <string>

namespace testimg {

class LoopDevice {
public:
    // The image on a free loop device with its partitions scanned, of `sectorSize`-byte
    // logical sectors when given; null, with the reason, where the machine does not allow
    // it (not root, no losetup, no loop devices, no such sector size).
    static std::unique_ptr<LoopDevice> Attach(const std::string &image, std::string *whyNot,
                                              unsigned sectorSize = 0);
    // Only `bytes` of the image from byte `offset`, as a device without partitions.
    static std::unique_ptr<LoopDevice> AttachPart(const std::string &image, uint64_t offset, uint64_t bytes,
                                                  std::string *whyNot);
    ~LoopDevice();
    LoopDevice(const LoopDevice &) = delete;
    LoopDevice &operator=(const LoopDevice &) = delete;

    const std::string &path() const { return path_; }
    // The device node of partition n; empty when it does not show up.
    std::string PartitionPath(int n) const;

private:
    explicit LoopDevice(std::string path) : path_(std::move(path)) {}
    static std::unique_ptr<LoopDevice> Losetup(const std::string &options, std::string *whyNot);
    std::string path_;
};

class Mount {
public:
    // A read-only vfat mount; null, with the reason, when the kernel refuses it.
    static std::unique_ptr<Mount> ReadOnlyVfat(const std::string &device, const std::string &folder,
                                               std::string *whyNot);
    // The device made a new ext4 file system and mounted read-write, as a Linux
    // partition in use is.
    static std::unique_ptr<Mount> FreshExt4(const std::string &device, const std::string &folder,
                                            std::string *whyNot);
    ~Mount();
    Mount(const Mount &) = delete;
    Mount &operator=(const Mount &) = delete;

private:
    explicit Mount(std::string folder) : folder_(std::move(folder)) {}
    std::string folder_;
};

}  // namespace testimg

#endif
