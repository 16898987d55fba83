// SPDX-License-Identifier: Apache-2.0
#include "handed_over_medium.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "medium_identity.h"
#include "sector_exact_io.h"

namespace dos {

namespace {

// A folder of ours inside `parent`, made private; false when it cannot be had safely.
bool PrivateFolder(const std::string &path)
{
    // An existing entry is accepted only if lstat shows a real directory, not a symlink, owned by
    // our effective user. The 0700 mode applies only when mkdir creates it.
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid();
}

int OpenLockFile(dev_t device)
{
    const char *runtime = std::getenv("XDG_RUNTIME_DIR");
    // The runtime folder is used only when it is set to an absolute path.
    if (runtime && *runtime == '/') {
        const std::string folder = std::string(runtime) + "/tarvin";
        const std::string locks = folder + "/locks";
        if (PrivateFolder(folder) && PrivateFolder(locks)) {
            // There is one file per device number, e.g. "locks/8:0", so separate opens of the same
            // device by this user's processes find the same file. O_NOFOLLOW refuses a symlink
            // planted at that name.
            const std::string file =
                locks + "/" + std::to_string(major(device)) + ":" + std::to_string(minor(device));
            return ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        }
    }
    // Without a usable runtime folder, the lock lives in an anonymous memory file that has no name
    // for another process to find.
    return ::memfd_create("tarvin-device-lock", MFD_CLOEXEC);
}

}  // namespace

Status OpenDeviceLockFile(dev_t device, UniqueFd *lock)
{
    const int fd = OpenLockFile(device);
    if (fd < 0)
        return Status::LastErrno();
    lock->reset(fd);
    return Status::Ok();
}

HandedOverMedium::HandedOverMedium(std::string source, UniqueFd fd, UniqueFd lockFd, const BlockDeviceInfo &info)
    : Medium(std::move(source)), fd_(std::move(fd)), lockFd_(std::move(lockFd)), info_(info),
      alignment_(LogicalSectorSize(fd_.get()))
{
}

Status HandedOverMedium::openDescription(UniqueFd *description) const
{
    // The description opened is a new one of the lock file, not of the device. read, write and
    // flush ignore the description they are given and use fd_.
    const std::string path = "/proc/self/fd/" + std::to_string(lockFd_.get());
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return Status::LastErrno();
    description->reset(fd);
    return Status::Ok();
}

Status HandedOverMedium::read(int, uint64_t offset, void *buffer, size_t count)
{
    return readAt(offset, buffer, count);
}

Status HandedOverMedium::write(int, uint64_t offset, const void *buffer, size_t count)
{
    // Writes, like reads, go straight to the handed-over fd_ through the sector-exact helpers, at
    // the device's logical sector size.
    return WriteSectorExact(fd_.get(), alignment_, offset, buffer, count);
}

Status HandedOverMedium::flush(int)
{
    return ::fdatasync(fd_.get()) == 0 ? Status::Ok() : Status::LastErrno();
}

Status HandedOverMedium::readAt(uint64_t offset, void *buffer, size_t count)
{
    return ReadSectorExact(fd_.get(), alignment_, offset, buffer, count);
}

std::string HandedOverMedium::identity() const
{
    return MediumIdentity(fd_.get());
}

bool HandedOverMedium::driverGeometry(uint32_t *heads, uint32_t *sectorsPerTrack) const
{
    if (info_.heads == 0 || info_.sectorsPerTrack == 0)
        return false;
    *heads = info_.heads;
    *sectorsPerTrack = info_.sectorsPerTrack;
    return true;
}

}  // namespace dos
