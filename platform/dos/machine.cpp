// The exported machine calls: attaching paths, detaching, and listing what they made.
#include "machine.h"

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include "block_device.h"
#include "error_codes.h"
#include "machine_state.h"
#include "no_throw.h"
#include "medium_attach.h"

using namespace dos;

namespace {

// These errors mean the path exists but writing to it is refused. Only they lead to a retry for
// reading.
bool RefusesWriting(int error) { return error == EACCES || error == EPERM || error == EROFS; }

// Opens for reading and writing where allowed, else for reading only.
int OpenMedium(const char *path, bool readOnly, bool *openedReadOnly)
{
    *openedReadOnly = true;
    if (!readOnly) {
        const int fd = ::open(path, O_RDWR | O_CLOEXEC);
        // Any other failure, such as a missing path, is returned as is with no read-only retry,
        // and errno still holds its cause.
        if (fd >= 0 || !RefusesWriting(errno)) {
            *openedReadOnly = false;
            return fd;
        }
    }
    return ::open(path, O_RDONLY | O_CLOEXEC);
}

void FillDevice(const Device &d, MachineDevice *out)
{
    out->name = d.name;
    out->isPhysicalDisk = d.isDisk ? 1 : 0;
    // Points into the medium's own string, so it stays valid only while that medium is kept and
    // its source is unchanged.
    out->source = d.medium->source.c_str();
    out->disk = d.diskNumber;
    out->startSector = d.start;
    out->sectorCount = d.sectors;
    out->partitionType = d.partitionType;
    out->cylinders = d.cylinders;
    out->heads = d.heads;
    out->sectorsPerTrack = d.sectorsPerTrack;
    out->hiddenSectors = d.hiddenSectors;
    out->readOnly = d.medium->readOnly ? 1 : 0;
}

}  // namespace

extern "C" {

uint32_t MachineAttachDisk(const char *path, uint32_t flags)
{
    return NoThrow([&]() -> APIRET {
        if (!path || !*path)
            return ERROR_INVALID_PARAMETER;
        auto medium = std::make_shared<Medium>();
        medium->source = path;
        // OpenMedium also reports whether it fell back to reading only, which goes straight into
        // the medium's readOnly flag.
        medium->fd = OpenMedium(path, (flags & MACHINE_READ_ONLY) != 0, &medium->readOnly);
        if (medium->fd < 0)
            return errno == EISDIR ? ERROR_NOT_DOS_DISK : ErrnoToCode(errno, Transfer::Open);

        struct stat st;
        if (::fstat(medium->fd, &st) != 0)
            return ErrnoToCode(errno, Transfer::Open);
        BlockDeviceInfo block;
        const bool isBlock = S_ISBLK(st.st_mode);
        if (isBlock) {
            if (int rc = QueryBlockDevice(medium->fd, &block))
                return ErrnoToCode(rc, Transfer::Open);
            medium->blockDevice = true;
            // Block devices and image files are both cut down to whole sectors; a partial last
            // sector is ignored.
            medium->sectors = block.bytes / kSectorSize;
            // The medium is read-only if it was opened that way or if the device reports itself as
            // read-only.
            medium->readOnly = medium->readOnly || block.readOnly;
        } else if (S_ISREG(st.st_mode)) {
            medium->sectors = uint64_t(st.st_size) / kSectorSize;
        } else {
            // Anything that is neither a block device nor a regular file, such as a character
            // device or a FIFO, is refused.
            return ERROR_NOT_DOS_DISK;
        }

        MachineState &machine = Machine();
        // The machine lock is taken only for the attach itself; opening and examining the path
        // happen outside it.
        std::lock_guard<std::mutex> guard(machine.mutex);
        return AttachMedium(machine, medium, isBlock ? &block : nullptr, isBlock ? st.st_rdev : 0);
    });
}

void MachineReset(void)
{
    MachineState &machine = Machine();
    std::lock_guard<std::mutex> guard(machine.mutex);
    // closeHandle must remove the handle from the map, or this loop never ends.
    while (!machine.handles.empty())
        machine.closeHandle(machine.handles.begin()->first);
    machine.drives.clear();
    machine.disks.clear();
    machine.candidates.clear();
    machine.media.clear();
    machine.refuseNextLock = false;
    machine.recording = false;
    machine.recorded.clear();
}

uint32_t MachineDeviceCount(void)
{
    MachineState &machine = Machine();
    std::lock_guard<std::mutex> guard(machine.mutex);
    // Drives and disks share one index space, drives first; MachineQueryDevice splits an index the
    // same way.
    return uint32_t(machine.drives.size() + machine.disks.size());
}

uint32_t MachineQueryDevice(uint32_t index, MachineDevice *device)
{
    return NoThrow([&]() -> APIRET {
        MachineState &machine = Machine();
        std::lock_guard<std::mutex> guard(machine.mutex);
        if (!device || index >= machine.drives.size() + machine.disks.size())
            return ERROR_INVALID_PARAMETER;
        // Example: with 3 drives, index 4 is disks[1].
        if (index < machine.drives.size())
            FillDevice(machine.drives[index], device);
        else
            FillDevice(machine.disks[index - machine.drives.size()], device);
        return NO_ERROR;
    });
}

}  // extern "C"
