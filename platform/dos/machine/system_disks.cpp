// SPDX-License-Identifier: Apache-2.0
#include "system_disks.h"

#include <algorithm>
#include <dirent.h>
#include <fstream>
#include <sys/stat.h>
#include <tuple>

namespace dos {

namespace {

std::string FirstLine(const std::string &path)
{
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    const size_t end = line.find_last_not_of(" \t\r\n");
    return end == std::string::npos ? "" : line.substr(0, end + 1);
}

bool Exists(const std::string &path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

bool StartsWith(const std::string &text, const char *prefix) { return text.rfind(prefix, 0) == 0; }

// The kinds worth editing, in the order they are listed. RAM disks, zram, device-mapper
// and md volumes are not disks of this machine but views of other storage.
int KindRank(const std::string &name)
{
    static const char *const kKinds[] = {"nvme", "sd", "hd", "vd", "xvd", "mmcblk", "loop"};
    for (size_t i = 0; i < std::size(kKinds); ++i)
        if (StartsWith(name, kKinds[i]))
            return int(i);
    return -1;
}

// An eMMC's boot areas and replay-protected block are parts of it, not disks.
bool IsPartOfAnotherDisk(const std::string &name)
{
    return name.find("boot") != std::string::npos || name.find("rpmb") != std::string::npos;
}

// A SCSI disk's unit serial number page: four bytes of header, then the text.
std::string ScsiSerial(const std::string &folder)
{
    std::ifstream in(folder + "/device/vpd_pg80", std::ios::binary);
    std::string page((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (page.size() <= 4)
        return "";
    std::string serial = page.substr(4);
    serial.erase(0, serial.find_first_not_of(' '));
    const size_t end = serial.find_last_not_of(std::string(" \0", 2));
    return end == std::string::npos ? "" : serial.substr(0, end + 1);
}

std::string FirstOf(const std::string &folder, std::initializer_list<const char *> files)
{
    for (const char *file : files) {
        const std::string value = FirstLine(folder + "/" + file);
        if (!value.empty())
            return value;
    }
    return "";
}

bool Describe(const std::string &folder, const std::string &name, SystemDisk *disk)
{
    if (KindRank(name) < 0 || IsPartOfAnotherDisk(name))
        return false;
    if (StartsWith(name, "loop")) {
        if (FirstLine(folder + "/loop/backing_file").empty())
            return false;
    } else if (!Exists(folder + "/device")) {
        return false;
    }
    disk->name = name;
    disk->sectors = std::strtoull(FirstLine(folder + "/size").c_str(), nullptr, 10);
    if (disk->sectors == 0)
        return false;  // a card reader or optical drive without a medium
    disk->removable = FirstLine(folder + "/removable") == "1";
    disk->model = FirstOf(folder, {"device/model", "device/name"});
    disk->serial = FirstOf(folder, {"device/serial", "serial"});
    if (disk->serial.empty())
        disk->serial = ScsiSerial(folder);
    if (StartsWith(name, "loop"))
        disk->model = FirstLine(folder + "/loop/backing_file");
    return true;
}

// sda < sdb < sdz < sdaa, nvme0n1 < nvme1n1 < nvme10n1: shorter names first within a kind.
auto OrderKey(const SystemDisk &disk)
{
    return std::make_tuple(KindRank(disk.name), disk.name.size(), disk.name);
}

}  // namespace

std::vector<SystemDisk> ListSystemDisks(const std::string &sysfsRoot)
{
    std::vector<SystemDisk> disks;
    const std::string block = sysfsRoot + "/block";
    DIR *listing = ::opendir(block.c_str());
    if (!listing)
        return disks;
    while (struct dirent *entry = ::readdir(listing)) {
        const std::string name = entry->d_name;
        SystemDisk disk;
        if (name[0] != '.' && Describe(block + "/" + name, name, &disk))
            disks.push_back(disk);
    }
    ::closedir(listing);
    std::sort(disks.begin(), disks.end(),
              [](const SystemDisk &a, const SystemDisk &b) { return OrderKey(a) < OrderKey(b); });
    return disks;
}

}  // namespace dos
