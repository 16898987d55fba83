// SPDX-License-Identifier: Apache-2.0
// What the kernel says about a block device: size, write protection, BIOS-style geometry,
// and the device node of one of its partitions.
#ifndef TARVIN_BLOCK_DEVICE_H
#define TARVIN_BLOCK_DEVICE_H

#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

#include "status.h"

namespace dos {

struct BlockDeviceInfo {
    uint64_t bytes = 0;
    bool readOnly = false;
    uint32_t heads = 0, sectorsPerTrack = 0;  // 0 when the driver reports none
};

Status QueryBlockDevice(int fd, BlockDeviceInfo *info);

// A partition as the kernel knows it, whatever its type: the one a mount would hold.
struct KernelPartition {
    std::string node;  // "/dev/<name>"
    uint64_t start = 0;  // in 512-byte sectors, as sysfs counts
    uint64_t sectors = 0;
};

// The partitions the kernel has made of disk `disk`, from sysfs; none for a device that
// is itself a partition or was never scanned.
std::vector<KernelPartition> ListKernelPartitions(dev_t disk);

// "/dev/<name>" of the partition of disk `disk` that starts at `startSector`; "" when
// there is none.
std::string FindPartitionDevice(dev_t disk, uint64_t startSector);

// A loop device that shows part of a file: the claims of its partitions (or of itself)
// guard that part of the file as they guard the device.
struct LoopBacking {
    dev_t device = 0;
    std::string node;     // "/dev/loopN"
    uint64_t offset = 0;  // the file's byte where the device's first byte lies
    uint64_t bytes = 0;   // how much of the file the device shows
};

// The loop devices backed by the file with this device and inode number, from sysfs;
// a loop device is told by the identity of its file, never by the name sysfs shows
// alone, which may be stale or from another mount namespace.
std::vector<LoopBacking> LoopDevicesBackedBy(dev_t fileDevice, ino_t inode);

// Whether the device at `node` is mounted (in our mount namespace) or held by another
// block device (device mapper, RAID): what its exclusive claim would refuse, told
// without opening it, for a device the user may not open.
bool DeviceInUse(const std::string &node);

// The device's logical sector size (BLKSSZGET), which direct I/O must align to; 512 when
// the driver does not say.
uint32_t LogicalSectorSize(int fd);

}  // namespace dos

#endif
