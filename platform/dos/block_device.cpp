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

std::string FindPartitionDevice(dev_t disk, uint64_t startSector)
{
    const std::string dir = "/sys/dev/block/" + std::to_string(major(disk)) + ":" + std::to_string(minor(disk));
    DIR *listing = ::opendir(dir.c_str());
    if (!listing)
        return "";
    std::string found;
    while (struct dirent *entry = ::readdir(listing)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        // Partitions are the subfolders with a "partition" file; "start" is in 512-byte sectors.
        std::ifstream marker(dir + "/" + name + "/partition");
        std::ifstream start(dir + "/" + name + "/start");
        uint64_t value = 0;
        if (marker && start >> value && value == startSector) {
            found = "/dev/" + name;
            break;
        }
    }
    ::closedir(listing);
    return found;
}

}  // namespace dos
