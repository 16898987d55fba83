/*
 * Asks the kernel about block devices through ioctl and sysfs. QueryBlockDevice fills a
 * BlockDeviceInfo and fails only when the size cannot be read; write protection and geometry keep
 * their defaults when their ioctls fail. A disk's partitions are found by walking its sysfs
 * folder, and FindPartitionDevice matches them by start sector. LogicalSectorSize falls back to
 * 512.
 */
#include "block_device.h"

#include <cerrno>
#include <dirent.h>
#include <fstream>
#include <linux/fs.h>
#include <linux/hdreg.h>
#include <sys/ioctl.h>
#include <sys/sysmacros.h>

namespace dos {

int QueryBlockDevice(int fd, BlockDeviceInfo *info)
{
    BlockDeviceInfo result;
    // The size is the one query that must succeed; its errno is returned and `info` is left
    // untouched.
    if (::ioctl(fd, BLKGETSIZE64, &result.bytes) != 0)
        return errno;
    int readOnly = 0;
    if (::ioctl(fd, BLKROGET, &readOnly) == 0)
        result.readOnly = readOnly != 0;
    struct hd_geometry geometry = {};
    if (::ioctl(fd, HDIO_GETGEO, &geometry) == 0) {
        result.heads = geometry.heads;
        result.sectorsPerTrack = geometry.sectors;
    }
    *info = result;
    return 0;
}

std::vector<KernelPartition> ListKernelPartitions(dev_t disk)
{
    // The disk's sysfs folder is named by its major:minor numbers, as in /sys/dev/block/8:0.
    const std::string dir = "/sys/dev/block/" + std::to_string(major(disk)) + ":" + std::to_string(minor(disk));
    std::vector<KernelPartition> found;
    DIR *listing = ::opendir(dir.c_str());
    if (!listing)
        return found;
    while (struct dirent *entry = ::readdir(listing)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        // Partitions are the subfolders with a "partition" file.
        std::ifstream marker(dir + "/" + name + "/partition");
        std::ifstream start(dir + "/" + name + "/start");
        std::ifstream size(dir + "/" + name + "/size");
        KernelPartition p;
        // An entry counts only when all three files open and start and size parse as numbers;
        // every other subfolder is skipped.
        if (marker && start >> p.start && size >> p.sectors) {
            p.node = "/dev/" + name;
            found.push_back(p);
        }
    }
    ::closedir(listing);
    return found;
}

std::string FindPartitionDevice(dev_t disk, uint64_t startSector)
{
    for (const KernelPartition &p : ListKernelPartitions(disk))
        if (p.start == startSector)
            return p.node;
    return "";
}

uint32_t LogicalSectorSize(int fd)
{
    int size = 0;
    // A failed query or a size below 512 gives 512.
    if (::ioctl(fd, BLKSSZGET, &size) != 0 || size < 512)
        return 512;
    return uint32_t(size);
}

}  // namespace dos
