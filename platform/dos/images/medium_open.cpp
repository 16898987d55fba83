// SPDX-License-Identifier: Apache-2.0
#include "medium_open.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

#include "block_device.h"
#include "descriptor_medium.h"
#include "doscalls.h"
#include "image_format.h"
#include "machine_errors.h"
#include "nbd_open.h"
#include "nbd_uri.h"

namespace dos {

namespace {

// Only these errors mean writing is refused rather than the path being unusable, so only they let
// WriteIfAllowed fall back to read only.
bool RefusesWriting(int error) { return error == EACCES || error == EPERM || error == EROFS; }

bool IsMedium(const struct stat &st) { return S_ISREG(st.st_mode) || S_ISBLK(st.st_mode); }

// Non-blocking, so that whatever took the path's place since it was looked at cannot
// hang the open, and never as a controlling terminal; the caller checks what it got.
Status OpenPath(const std::string &path, MediumAccess access, bool *openedReadOnly, UniqueFd *opened)
{
    constexpr int kOpenFlags = O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
    *openedReadOnly = true;
    int fd = -1;
    if (access != MediumAccess::ReadOnly) {
        fd = ::open(path.c_str(), O_RDWR | kOpenFlags);
        // A refused write under WriteIfAllowed falls back to a read-only open. Any other failure,
        // or any failure under ReadWrite, leaves fd at -1, so the check below returns this open's
        // errno.
        if (fd >= 0 || access == MediumAccess::ReadWrite || !RefusesWriting(errno))
            *openedReadOnly = false;
    }
    if (*openedReadOnly)
        fd = ::open(path.c_str(), O_RDONLY | kOpenFlags);
    if (fd < 0)
        return Status::LastErrno(Transfer::Open);
    opened->reset(fd);
    return Status::Ok();
}

// Looks before opening, following symlinks, so a FIFO or terminal is refused without ever being
// opened.
Status CheckPath(const std::string &path)
{
    struct stat st;
    if (::stat(path.c_str(), &st) != 0)
        return Status::LastErrno(Transfer::Open);
    return IsMedium(st) ? Status::Ok() : Status::Code(MACHINE_ERROR_NOT_A_MEDIUM);
}

// The descriptor must still be a medium (the path may have changed since it was looked
// at); transfers then block as usual.
Status CheckOpened(int fd, struct stat *st)
{
    if (::fstat(fd, st) != 0)
        return Status::LastErrno(Transfer::Open);
    if (!IsMedium(*st))
        return Status::Code(MACHINE_ERROR_NOT_A_MEDIUM);
    // Clears O_NONBLOCK so later reads and writes wait as usual.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
        return Status::LastErrno(Transfer::Open);
    return Status::Ok();
}

}  // namespace

Status OpenMedium(const std::string &path, const MediumRequest &request, std::shared_ptr<Medium> *out)
{
    const MediumAccess access = request.access;
    // A format given as raw is treated like no format given.
    const bool saidNotRaw = request.format && !IsRaw(*request.format);
    if (IsNbdUri(path))
        return saidNotRaw ? Status::Code(MACHINE_ERROR_FORMAT_NOT_RAW) : OpenNbdUri(path, request, out);
    if (Status rc = CheckPath(path); rc.failed())
        return rc;
    bool readOnly = true;
    UniqueFd fd;
    if (Status rc = OpenPath(path, access, &readOnly, &fd); rc.failed())
        return rc.isErrno(EISDIR) ? Status::Code(MACHINE_ERROR_NOT_A_MEDIUM) : rc;
    struct stat st;
    if (Status rc = CheckOpened(fd.get(), &st); rc.failed())
        return rc;
    std::shared_ptr<Medium> medium;
    if (S_ISBLK(st.st_mode) && saidNotRaw)
        return Status::Code(MACHINE_ERROR_FORMAT_NOT_RAW);
    const ImageFormat &format =
        request.format ? *request.format : SniffImageFormat(fd.get(), DescriptorTextFor(path));
    if (S_ISBLK(st.st_mode)) {
        BlockDeviceInfo block;
        if (Status rc = QueryBlockDevice(fd.get(), &block); rc.failed())
            return rc.during(Transfer::Open);
        // Under ReadWrite a read-only device is an error; under WriteIfAllowed it only marks the
        // medium read only below.
        if (access == MediumAccess::ReadWrite && block.readOnly)
            return Status::Code(ERROR_WRITE_PROTECT);
        medium = std::make_shared<BlockDeviceMedium>(path, std::move(fd), block, st.st_rdev);
        medium->sectors = block.bytes / kSectorSize;
        readOnly = readOnly || block.readOnly;
    } else if (!IsRaw(format)) {
        // A non-raw image file is handed over with its descriptor and access, and that call fills
        // `out` itself.
        return OpenImageThroughQemu(path, std::move(fd), format, readOnly, request, out);
    } else {
        medium = std::make_shared<ImageFileMedium>(path, std::move(fd),
                                                   request.sectorSize ? request.sectorSize : kSectorSize);
        // With 512-byte sectors a 1000-byte file gives 1 sector and a 488-byte tail.
        medium->sectors = uint64_t(st.st_size) / kSectorSize;
        medium->tailBytes = uint64_t(st.st_size) % kSectorSize;
    }
    medium->readOnly = readOnly;
    *out = std::move(medium);
    return Status::Ok();
}

}  // namespace dos
