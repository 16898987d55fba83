/*
 * Attaches disks to the machine by path for the command line and lists this machine's own disks.
 * AttachThroughSystemIfNeeded first tries a plain attach and, only when that is denied on a block
 * device, opens the node through the system's disk service and attaches the descriptor it hands
 * back. It sets `reported` whenever it has already printed a line on `err`, so AttachPath and
 * AttachSystemDisks print a generic failure line only when nothing was said yet. AttachSystemDisks
 * walks the machine's list of system disks, skips those that are not DOS disks and stops at the
 * first real failure.
 */
#include "system_disk_attach.h"

#include <sys/stat.h>

#include <cinttypes>
#include <vector>

#include "machine.h"
#include "machine_setup.h"
#include "machine_system.h"
#include "udisks_access.h"

namespace {

bool IsBlockDevice(const std::string &path)
{
    struct stat info;
    // stat follows symbolic links, so a link to a block device also counts.
    return stat(path.c_str(), &info) == 0 && S_ISBLK(info.st_mode);
}

// 0 or the attach's error code; `reported` when a line saying why is on `err` already.
uint32_t AttachThroughSystemIfNeeded(const std::string &path, uint32_t flags, std::FILE *err, bool *reported)
{
    *reported = false;
    const uint32_t code = MachineAttachDisk(path.c_str(), flags);
    // Only an access-denied error on a block device goes to the disk service; any other error, or
    // a denial on a regular file, is returned as it is.
    if (code != ERROR_ACCESS_DENIED || !IsBlockDevice(path))
        return code;
    const SystemDiskAccess access = OpenThroughDiskService(path, (flags & MACHINE_READ_ONLY) != 0);
    // The user or the system declined: the original code is returned, with its own line already
    // printed.
    if (access.refused) {
        std::fprintf(err, "tarvin: access to %s refused by the system\n", path.c_str());
        *reported = true;
        return code;
    }
    if (access.fd < 0) {
        // Both reasons are printed: the attach's own error and the disk service's.
        std::fprintf(err, "tarvin: %s: cannot attach (error %u: %s; the system's disk service: %s)\n", path.c_str(),
                     code, MachineAttachErrorText(code), access.error.c_str());
        *reported = true;
        return code;
    }
    // A failure of the descriptor attach is not reported here, so the caller prints the generic
    // line.
    return MachineAttachDescriptor(access.fd, path.c_str(), flags);
}

void ReportAttachFailure(const std::string &path, uint32_t code, std::FILE *err)
{
    std::fprintf(err, "tarvin: %s: cannot attach (error %u: %s)\n", path.c_str(), code,
                 AttachFailureReason(path, code).c_str());
}

}  // namespace

int AttachPath(const std::string &path, uint32_t flags, std::FILE *err)
{
    bool reported = false;
    const uint32_t code = AttachThroughSystemIfNeeded(path, flags, err, &reported);
    // The generic line is printed only when no more specific one was.
    if (code != 0 && !reported)
        ReportAttachFailure(path, code, err);
    return code == 0 ? 1 : 0;
}

int AttachSystemDisks(bool readOnly, std::FILE *err)
{
    const uint32_t flags = readOnly ? MACHINE_READ_ONLY : 0;
    const uint32_t count = MachineListSystemDisks();
    // Disks whose query fails are left out of the list.
    std::vector<std::string> paths;
    for (uint32_t i = 0; i < count; ++i) {
        MachineSystemDisk disk = {};
        if (MachineQuerySystemDisk(i, &disk) == 0)
            paths.push_back(disk.path);
    }
    uint32_t attached = 0;
    for (const std::string &path : paths) {
        bool reported = false;
        const uint32_t code = AttachThroughSystemIfNeeded(path, flags, err, &reported);
        // A disk of another system (LVM, a bare file system) has nothing for Tarvin.
        if (code == ERROR_NOT_DOS_DISK && !reported) {
            std::fprintf(err, "tarvin: %s: skipped (%s)\n", path.c_str(), MachineAttachErrorText(code));
            continue;
        }
        if (code != 0) {
            if (!reported)
                ReportAttachFailure(path, code, err);
            // The first real failure returns 0 at once; the disks after it are not tried.
            return 0;
        }
        ++attached;
    }
    // An empty list, or one where every disk was skipped, is also a failure.
    if (attached == 0) {
        std::fputs("tarvin: --system: this machine shows no disk Tarvin can attach\n", err);
        return 0;
    }
    return 1;
}

void PrintSystemDisks(std::FILE *out)
{
    const uint32_t count = MachineListSystemDisks();
    for (uint32_t i = 0; i < count; ++i) {
        MachineSystemDisk disk = {};
        if (MachineQuerySystemDisk(i, &disk) != 0)
            continue;
        std::fprintf(out, "system disk %s: %" PRIu64 " sectors%s, model \"%s\", serial \"%s\"\n", disk.path,
                     disk.sectorCount, disk.removable ? ", removable" : "", disk.model, disk.serial);
    }
}
