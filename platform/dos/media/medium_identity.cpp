// SPDX-License-Identifier: Apache-2.0
#include "medium_identity.h"

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include "crc32c.h"

namespace dos {

namespace {

// Last in an identity, so a name before it cannot hide it.
constexpr const char *kFingerprintMark = " sector0 ";

// Formats 8 and 1 as "8:1", the form both /sys/dev/block and udev's data file names use.
std::string DeviceNumber(uint32_t major, uint32_t minor) { return std::to_string(major) + ":" + std::to_string(minor); }

// The first line of a sysfs or udev file, "" when it is missing or empty.
std::string FirstLine(const std::string &path)
{
    // A missing file leaves the stream failed, so getline reads nothing and the result is "".
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    // Only trailing spaces and newlines are trimmed; leading ones stay.
    while (!line.empty() && (line.back() == ' ' || line.back() == '\n'))
        line.pop_back();
    return line;
}

// A property of udev's database entry for the device ("E:ID_SERIAL=...").
std::string UdevProperty(const std::string &deviceNumber, const std::string &key)
{
    // udev's block-device entries are named "b" followed by major:minor. A missing entry returns
    // "" through the same failed stream.
    std::ifstream in("/run/udev/data/b" + deviceNumber);
    const std::string prefix = "E:" + key + "=";
    // The first matching line wins. An empty value also returns "", so callers treat it as absent.
    for (std::string line; std::getline(in, line);)
        if (line.compare(0, prefix.size(), prefix) == 0)
            return line.substr(prefix.size());
    return "";
}

// The device and inode pin the file. The birth time, when statx reports it in the mask, tells
// apart a later file that reuses the inode. Without STATX_BTIME the identity simply lacks it.
std::string FileIdentity(const struct statx &st)
{
    std::string id = "file dev=" + DeviceNumber(st.stx_dev_major, st.stx_dev_minor) + " ino=" + std::to_string(st.stx_ino);
    if (st.stx_mask & STATX_BTIME)
        id += " btime=" + std::to_string(st.stx_btime.tv_sec) + "." + std::to_string(st.stx_btime.tv_nsec);
    return id;
}

std::string BlockIdentity(uint32_t major, uint32_t minor, int depth);

// A loop device is the file behind it, at its offset.
std::string LoopIdentity(const std::string &sysfs)
{
    // A backing path that is empty or no longer stats makes the loop identity "", and the caller
    // falls through to the serial.
    const std::string backing = FirstLine(sysfs + "/loop/backing_file");
    struct statx st;
    if (backing.empty() || ::statx(AT_FDCWD, backing.c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &st) != 0)
        return "";
    return "loop of " + FileIdentity(st) + " offset=" + FirstLine(sysfs + "/loop/offset");
}

// The disk's own name for itself, as the kernel or udev gives it.
std::string DiskSerial(const std::string &sysfs, const std::string &deviceNumber)
{
    // Sysfs is tried before udev's database, and WWIDs before serials; the first non-empty value
    // wins.
    for (const char *file : {"/device/wwid", "/wwid", "/device/serial"}) {
        const std::string value = FirstLine(sysfs + file);
        if (!value.empty())
            return value;
    }
    for (const char *key : {"ID_WWN", "ID_SERIAL"}) {
        const std::string value = UdevProperty(deviceNumber, key);
        if (!value.empty())
            return value;
    }
    return "";
}

std::string BlockIdentity(uint32_t major, uint32_t minor, int depth)
{
    const std::string number = DeviceNumber(major, minor);
    const std::string sysfs = "/sys/dev/block/" + number;
    const std::string size = FirstLine(sysfs + "/size");
    const std::string partition = FirstLine(sysfs + "/partition");
    // `depth` limits the recursion to one level. The parent disk is looked up with depth 1, which
    // skips this branch and returns "" instead of the bare major:minor fallback. So a partition
    // whose disk has no serial or loop backing falls through to its own number.
    if (!partition.empty() && depth == 0) {
        // A partition is its disk's, at its start: the parent folder is the disk.
        const std::string disk = FirstLine(sysfs + "/../dev");
        unsigned diskMajor = 0, diskMinor = 0;
        if (std::sscanf(disk.c_str(), "%u:%u", &diskMajor, &diskMinor) == 2) {
            const std::string parent = BlockIdentity(diskMajor, diskMinor, depth + 1);
            if (!parent.empty())
                return "partition of " + parent + " start=" + FirstLine(sysfs + "/start") + " size=" + size;
        }
    }
    const std::string loop = LoopIdentity(sysfs);
    if (!loop.empty())
        return loop + " size=" + size;
    const std::string serial = DiskSerial(sysfs, number);
    if (!serial.empty())
        return "disk " + serial + " size=" + size;
    // Only the top-level call gives "block major:minor size=N"; a nested one returns "" so the
    // partition can fall back.
    return depth == 0 ? "block " + number + " size=" + size : "";
}

}  // namespace

std::string NbdExportIdentity(const std::string &uri, uint64_t size, const std::string &exportName,
                              const unsigned char (&sector0)[kSectorSize])
{
    // The mark comes last, after the export name, so IdentityFingerprint's rfind finds this one
    // even if the name contains " sector0 ".
    return "nbd " + uri + " size " + std::to_string(size) + " export " + exportName + kFingerprintMark +
           SectorFingerprint(Crc32c(sector0, sizeof sector0));
}

std::string SectorFingerprint(uint32_t sum)
{
    // Eight hex digits plus the terminator; %08x pads, so 0x1a gives "0000001a".
    char hex[9];
    std::snprintf(hex, sizeof hex, "%08x", sum);
    return hex;
}

std::string IdentityFingerprint(const std::string &identity)
{
    // rfind takes the last mark, the one NbdExportIdentity appends.
    const size_t mark = identity.rfind(kFingerprintMark);
    return mark == std::string::npos ? "" : identity.substr(mark + std::strlen(kFingerprintMark));
}

std::string IdentityWithoutFingerprint(const std::string &identity)
{
    // Without a mark, rfind gives npos and substr(0, npos) returns the whole identity.
    return identity.substr(0, identity.rfind(kFingerprintMark));
}

std::string MediumIdentity(int fd)
{
    struct statx st;
    // AT_EMPTY_PATH with "" examines the open descriptor itself, not whatever now holds its path.
    if (::statx(fd, "", AT_EMPTY_PATH, STATX_BASIC_STATS | STATX_BTIME, &st) != 0)
        return "";
    if (S_ISREG(st.stx_mode))
        return FileIdentity(st);
    // For a device node the numbers come from stx_rdev, the device it stands for, not stx_dev, the
    // filesystem holding the node.
    if (S_ISBLK(st.stx_mode))
        return BlockIdentity(st.stx_rdev_major, st.stx_rdev_minor, 0);
    // Any other file type, such as a character device or pipe, gets "".
    return "";
}

}  // namespace dos
