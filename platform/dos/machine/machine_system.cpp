// SPDX-License-Identifier: Apache-2.0
// The exported calls for this machine's own disks and for descriptors handed to us.
#include "machine_system.h"

#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>

#include "block_device.h"
#include "handed_over_medium.h"
#include "machine.h"
#include "machine_state.h"
#include "medium_attach.h"
#include "no_throw.h"
#include "system_disks.h"

using namespace dos;

namespace {

struct ListedDisk {
    std::string path;
    SystemDisk disk;
};

std::mutex listMutex;
std::vector<ListedDisk> &Listed()
{
    static std::vector<ListedDisk> listed;
    return listed;
}

// `owned` is closed on every way out unless the attached medium takes it.
Status AttachHandedOver(UniqueFd &owned, const char *path, uint32_t flags)
{
    const int fd = owned.get();
    struct stat st;
    if (::fstat(fd, &st) != 0)
        return Status::LastErrno(Transfer::Open);
    if (!S_ISBLK(st.st_mode))
        return Status::Code(MACHINE_ERROR_NOT_A_MEDIUM);
    const int mode = ::fcntl(fd, F_GETFL);
    if (mode < 0)
        return Status::LastErrno(Transfer::Open);
    ::fcntl(fd, F_SETFL, mode & ~O_NONBLOCK);
    BlockDeviceInfo info;
    if (Status rc = QueryBlockDevice(fd, &info); rc.failed())
        return rc.during(Transfer::Open);
    UniqueFd lock;
    if (Status rc = OpenDeviceLockFile(st.st_rdev, &lock); rc.failed())
        return rc.during(Transfer::Open);
    auto medium = std::make_shared<HandedOverMedium>(path, std::move(owned), std::move(lock), info);
    medium->sectors = info.bytes / kSectorSize;
    medium->readOnly = (flags & MACHINE_READ_ONLY) != 0 || (mode & O_ACCMODE) == O_RDONLY || info.readOnly;
    MachineState &machine = Machine();
    std::lock_guard<std::mutex> guard(machine.mutex);
    if (Status rc = AttachMedium(machine, medium); rc.failed())
        return rc;
    // Direct I/O from here on keeps transfers sector-exact, as on every block device; it
    // waits until now because libblkid probes through plain reads. A device that refuses
    // it is still read and written whole sectors at a time.
    ::fcntl(fd, F_SETFL, (mode & ~O_NONBLOCK) | O_DIRECT);
    return Status::Ok();
}

}  // namespace

extern "C" {

uint32_t MachineListSystemDisks(void)
{
    return NoThrow([&]() -> APIRET {
        std::vector<ListedDisk> listed;
        for (SystemDisk &disk : ListSystemDisks(SysfsRoot()))
            listed.push_back({"/dev/" + disk.name, std::move(disk)});
        std::lock_guard<std::mutex> guard(listMutex);
        Listed() = std::move(listed);
        return APIRET(Listed().size());
    });
}

uint32_t MachineQuerySystemDisk(uint32_t index, MachineSystemDisk *out)
{
    std::lock_guard<std::mutex> guard(listMutex);
    if (!out || index >= Listed().size())
        return ERROR_INVALID_PARAMETER;
    const ListedDisk &listed = Listed()[index];
    out->path = listed.path.c_str();
    out->model = listed.disk.model.c_str();
    out->serial = listed.disk.serial.c_str();
    out->sectorCount = listed.disk.sectors;
    out->removable = listed.disk.removable ? 1 : 0;
    return NO_ERROR;
}

uint32_t MachineAttachDescriptor(int fd, const char *path, uint32_t flags)
{
    if (fd < 0)
        return ERROR_INVALID_PARAMETER;
    UniqueFd owned(fd);
    return NoThrow([&]() -> APIRET {
        if (!path || !*path)
            return ERROR_INVALID_PARAMETER;
        const uint32_t format = flags & MACHINE_FORMAT_MASK;
        if (format != 0 && format != MACHINE_FORMAT_RAW)
            return MACHINE_ERROR_FORMAT_NOT_RAW;
        return AttachHandedOver(owned, path, flags).code();
    });
}

}  // extern "C"
