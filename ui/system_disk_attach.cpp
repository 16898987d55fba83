#include "system_disk_attach.h"

#include <sys/stat.h>

#include <cinttypes>

#include "machine.h"
#include "machine_setup.h"
#include "machine_system.h"
#include "udisks_access.h"

namespace {

bool IsBlockDevice(const std::string &path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISBLK(info.st_mode);
}

}  // namespace

int AttachPath(const std::string &path, uint32_t flags, std::FILE *err)
{
    uint32_t code = MachineAttachDisk(path.c_str(), flags);
    if (code == ERROR_ACCESS_DENIED && IsBlockDevice(path)) {
        const SystemDiskAccess access = OpenThroughDiskService(path, (flags & MACHINE_READ_ONLY) != 0);
        if (access.refused) {
            std::fprintf(err, "tarvin: access to %s refused by the system\n", path.c_str());
            return 0;
        }
        if (access.fd < 0) {
            std::fprintf(err, "tarvin: %s: cannot attach (error %u: %s; the system's disk service: %s)\n",
                         path.c_str(), code, MachineAttachErrorText(code), access.error.c_str());
            return 0;
        }
        code = MachineAttachDescriptor(access.fd, path.c_str(), flags);
    }
    if (code != 0) {
        std::fprintf(err, "tarvin: %s: cannot attach (error %u: %s)\n", path.c_str(), code,
                     AttachFailureReason(path, code).c_str());
        return 0;
    }
    return 1;
}

std::vector<std::string> SystemDiskPaths()
{
    std::vector<std::string> paths;
    const uint32_t count = MachineListSystemDisks();
    for (uint32_t i = 0; i < count; ++i) {
        MachineSystemDisk disk = {};
        if (MachineQuerySystemDisk(i, &disk) == 0)
            paths.push_back(disk.path);
    }
    return paths;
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
