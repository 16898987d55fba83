// SPDX-License-Identifier: Apache-2.0
#include "block_device.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <linux/fs.h>
#include <linux/hdreg.h>
#include <linux/loop.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include "unique_fd.h"

namespace dos {

// Only the size is required. A failing BLKGETSIZE64 returns its errno and leaves `info` untouched.
// A failing BLKROGET or HDIO_GETGEO just leaves read-only false and the geometry at 0.
Status QueryBlockDevice(int fd, BlockDeviceInfo *info)
{
    BlockDeviceInfo result;
    if (::ioctl(fd, BLKGETSIZE64, &result.bytes) != 0)
        return Status::LastErrno();
    int readOnly = 0;
    if (::ioctl(fd, BLKROGET, &readOnly) == 0)
        result.readOnly = readOnly != 0;
    struct hd_geometry geometry = {};
    if (::ioctl(fd, HDIO_GETGEO, &geometry) == 0) {
        result.heads = geometry.heads;
        result.sectorsPerTrack = geometry.sectors;
    }
    *info = result;
    return Status::Ok();
}

std::vector<KernelPartition> ListKernelPartitions(dev_t disk)
{
    // The major:minor link leads to the disk's own sysfs folder. Its subfolders include one per
    // partition, and the rest lack the files read below, so they are skipped.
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
        // start and size count 512-byte units whatever the logical sector size. The node is taken
        // to be /dev plus the folder's name.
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
    // Only an exact start matches, and the first match wins; a sector inside a partition finds
    // nothing.
    for (const KernelPartition &p : ListKernelPartitions(disk))
        if (p.start == startSector)
            return p.node;
    return "";
}

namespace {

// The loop device's own word on its file where we may open it; else what the name sysfs
// shows resolves to in our mount namespace.
bool BacksFile(const std::string &node, const std::string &backingName, dev_t fileDevice, ino_t inode)
{
    // When the open and LOOP_GET_STATUS64 both succeed, their inode and device settle the answer.
    // Only otherwise is the name from sysfs stat'ed, and stat follows it to whatever it resolves
    // to now.
    const UniqueFd fd(::open(node.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.valid()) {
        struct loop_info64 info = {};
        if (::ioctl(fd.get(), LOOP_GET_STATUS64, &info) == 0)
            return info.lo_inode == inode && info.lo_device == fileDevice;
    }
    struct stat st;
    return ::stat(backingName.c_str(), &st) == 0 && st.st_dev == fileDevice && st.st_ino == inode;
}

}  // namespace

std::vector<LoopBacking> LoopDevicesBackedBy(dev_t fileDevice, ino_t inode)
{
    std::vector<LoopBacking> found;
    DIR *listing = ::opendir("/sys/block");
    if (!listing)
        return found;
    while (struct dirent *entry = ::readdir(listing)) {
        const std::string name = entry->d_name;
        // Only names beginning with loop pass; an unbound one has no readable backing_file line
        // and is dropped next.
        if (name.compare(0, 4, "loop") != 0)
            continue;
        // Only a bound loop device has a backing file, and only one backed by this file
        // is read further: every write to an image file asks.
        const std::string dir = "/sys/block/" + name;
        std::string backingName;
        if (!std::getline(std::ifstream(dir + "/loop/backing_file"), backingName))
            continue;
        LoopBacking loop;
        loop.node = "/dev/" + name;
        if (!BacksFile(loop.node, backingName, fileDevice, inode))
            continue;
        unsigned devMajor = 0, devMinor = 0;
        char colon = 0;
        uint64_t sectors = 0;
        std::ifstream dev(dir + "/dev");
        // dev reads as e.g. "7:3", with the colon landing in `colon`. A missing or malformed dev,
        // offset or size file skips the device.
        if (!(dev >> devMajor >> colon >> devMinor) || !(std::ifstream(dir + "/loop/offset") >> loop.offset)
            || !(std::ifstream(dir + "/size") >> sectors))
            continue;
        loop.device = makedev(devMajor, devMinor);
        // sysfs size counts 512-byte units: 2048 gives 1048576 bytes.
        loop.bytes = sectors * 512;
        found.push_back(loop);
    }
    ::closedir(listing);
    return found;
}

bool DeviceInUse(const std::string &node)
{
    struct stat st;
    if (::stat(node.c_str(), &st) != 0 || !S_ISBLK(st.st_mode))
        return false;
    const std::string number = std::to_string(major(st.st_rdev)) + ":" + std::to_string(minor(st.st_rdev));
    // Any non-dot entry in holders means another block device, such as a device-mapper or md
    // volume, is built on this one.
    if (DIR *holders = ::opendir(("/sys/dev/block/" + number + "/holders").c_str())) {
        bool held = false;
        struct dirent *entry = nullptr;
        while (!held && (entry = ::readdir(holders)))
            held = entry->d_name[0] != '.';
        ::closedir(holders);
        if (held)
            return true;
    }
    // mountinfo: mount id, parent id, then the device's major:minor.
    std::ifstream mounts("/proc/self/mountinfo");
    std::string id, parent, device, rest;
    // Each line's third field is major:minor, e.g. "8:1", and the rest of the line is discarded.
    // The first line naming this device answers true.
    while (mounts >> id >> parent >> device && std::getline(mounts, rest))
        if (device == number)
            return true;
    return false;
}

uint32_t LogicalSectorSize(int fd)
{
    int size = 0;
    // A failed ioctl or a size under 512 gives 512; 4096 from a 4K-native drive is returned as is.
    if (::ioctl(fd, BLKSSZGET, &size) != 0 || size < 512)
        return 512;
    return uint32_t(size);
}

}  // namespace dos
