// What the kernel says about a block device: size, write protection, BIOS-style geometry,
// and the device node of one of its partitions.
#ifndef TARVIN_BLOCK_DEVICE_H
#define TARVIN_BLOCK_DEVICE_H

#include <cstdint>
#include <string>
#include <sys/types.h>

namespace dos {

struct BlockDeviceInfo {
    uint64_t bytes = 0;
    bool readOnly = false;
    uint32_t heads = 0, sectorsPerTrack = 0;  // 0 when the driver reports none
};

// 0 or an errno.
int QueryBlockDevice(int fd, BlockDeviceInfo *info);

// "/dev/<name>" of the partition of disk `disk` that starts at `startSector`, found
// through sysfs; "" when there is none.
std::string FindPartitionDevice(dev_t disk, uint64_t startSector);

}  // namespace dos

#endif
