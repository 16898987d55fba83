// SPDX-License-Identifier: Apache-2.0
#include "loop_device.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace testimg {

namespace {

// Runs a shell command; its exit status, with what it printed to stdout.
int RunCommand(const std::string &command, std::string *output)
{
    // Only stdout is collected, appended to whatever `output` already holds; stderr is dropped.
    FILE *pipe = popen((command + " 2>/dev/null").c_str(), "r");
    if (pipe == nullptr)
        return -1;
    char chunk[256];
    size_t got;
    while ((got = fread(chunk, 1, sizeof chunk, pipe)) > 0)
        output->append(chunk, got);
    int status = pclose(pipe);
    // -1 when popen failed or the command did not exit normally.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Quoted(const std::string &path)
{
    return "'" + path + "'";
}

bool IsBlockDevice(const std::string &path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISBLK(st.st_mode);
}

}  // namespace

std::unique_ptr<LoopDevice> LoopDevice::Attach(const std::string &image, std::string *whyNot, unsigned sectorSize)
{
    // A zero sector size leaves the option out, so losetup uses its default. --partscan has the
    // kernel create the pN nodes.
    const std::string size = sectorSize ? "--sector-size " + std::to_string(sectorSize) + " " : "";
    return Losetup("--partscan " + size + Quoted(image), whyNot);
}

std::unique_ptr<LoopDevice> LoopDevice::AttachPart(const std::string &image, uint64_t offset, uint64_t bytes,
                                                   std::string *whyNot)
{
    // No --partscan here, so the slice shows up as one unpartitioned device.
    return Losetup("--offset " + std::to_string(offset) + " --sizelimit " + std::to_string(bytes) + " " +
                       Quoted(image),
                   whyNot);
}

std::unique_ptr<LoopDevice> LoopDevice::Losetup(const std::string &options, std::string *whyNot)
{
    // Checked up front so the reason names root rather than a failed losetup.
    if (geteuid() != 0) {
        *whyNot = "loop devices need root";
        return nullptr;
    }
    std::string output;
    // --find takes a free device and --show prints its path on stdout.
    if (RunCommand("losetup --find --show " + options, &output) != 0) {
        *whyNot = "losetup could not attach a loop device";
        return nullptr;
    }
    // Strips the trailing newline and spaces so the path can be stat'ed.
    while (!output.empty() && (output.back() == '\n' || output.back() == ' '))
        output.pop_back();
    // Anything losetup printed that is not a block device node is refused.
    if (!IsBlockDevice(output)) {
        *whyNot = "losetup gave no usable device";
        return nullptr;
    }
    return std::unique_ptr<LoopDevice>(new LoopDevice(output));
}

LoopDevice::~LoopDevice()
{
    std::string ignored;
    // A detach failure is ignored; a destructor has nowhere to report it.
    RunCommand("losetup --detach " + Quoted(path_), &ignored);
}

// The kernel creates partition nodes a moment after the scan; where its scan found
// nothing (seen in containers), partx asks again.
std::string LoopDevice::PartitionPath(int n) const
{
    // The kernel names partitions with a "p": /dev/loop3 gives /dev/loop3p1.
    const std::string partition = path_ + "p" + std::to_string(n);
    auto appears = [&partition] {
        // Up to 10 checks 40 ms apart, about 400 ms per round. There are two rounds, with partx
        // between them.
        for (int attempt = 0; attempt < 10; ++attempt) {
            if (IsBlockDevice(partition))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(40));
        }
        return false;
    };
    if (appears())
        return partition;
    std::string ignored;
    RunCommand("partx --add " + Quoted(path_), &ignored);
    return appears() ? partition : std::string();
}

std::unique_ptr<Mount> Mount::ReadOnlyVfat(const std::string &device, const std::string &folder,
                                           std::string *whyNot)
{
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        *whyNot = "no mount point: " + std::string(strerror(errno));
        return nullptr;
    }
    // MS_RDONLY, so nothing the test does can change the image through this mount.
    if (mount(device.c_str(), folder.c_str(), "vfat", MS_RDONLY, nullptr) != 0) {
        *whyNot = "mount refused: " + std::string(strerror(errno));
        return nullptr;
    }
    return std::unique_ptr<Mount>(new Mount(folder));
}

std::unique_ptr<Mount> Mount::FreshExt4(const std::string &device, const std::string &folder, std::string *whyNot)
{
    std::string output;
    // -F lets mkfs.ext4 overwrite whatever the device held without asking. Only stdout reaches the
    // reason.
    if (RunCommand("mkfs.ext4 -q -F " + Quoted(device), &output) != 0) {
        *whyNot = "mkfs.ext4 failed: " + output;
        return nullptr;
    }
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        *whyNot = "no mount point: " + std::string(strerror(errno));
        return nullptr;
    }
    if (mount(device.c_str(), folder.c_str(), "ext4", 0, nullptr) != 0) {
        *whyNot = "mount refused: " + std::string(strerror(errno));
        return nullptr;
    }
    return std::unique_ptr<Mount>(new Mount(folder));
}

// The folder made for the mount is left in place after unmounting.
Mount::~Mount()
{
    // A busy file system is let go lazily rather than left mounted.
    if (umount2(folder_.c_str(), 0) != 0)
        umount2(folder_.c_str(), MNT_DETACH);
}

}  // namespace testimg
