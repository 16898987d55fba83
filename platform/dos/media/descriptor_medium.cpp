// SPDX-License-Identifier: Apache-2.0
#include "descriptor_medium.h"

#include <cerrno>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include "file_io.h"
#include "medium_identity.h"
#include "sector_exact_io.h"

namespace dos {

namespace {

int descriptorFolder = -1;

void ForgetDescriptorFolder()
{
    if (descriptorFolder >= 0)
        ::close(descriptorFolder);
    descriptorFolder = -1;
}

// Our own descriptors as a folder: reopening through it walks one name instead of four
// on every call. A forked child must not reach its parent's table: fork drops the folder
// there, and the child opens its own on first use, so no call pays for a getpid. Without
// that guarantee (the handler could not be registered) every reopen walks the path.
int OwnDescriptorFolder()
{
    static const bool forgottenInChildren = ::pthread_atfork(nullptr, nullptr, ForgetDescriptorFolder) == 0;
    if (!forgottenInChildren)
        return -1;
    if (descriptorFolder < 0)
        descriptorFolder = ::open("/proc/self/fd", O_PATH | O_DIRECTORY | O_CLOEXEC);
    return descriptorFolder;
}

}  // namespace

DescriptorMedium::~DescriptorMedium()
{
    if (fd_ >= 0)
        ::close(fd_);
}

int DescriptorMedium::reopen(int flags) const
{
    const int folder = OwnDescriptorFolder();
    if (folder < 0)
        return ::open(reopenPath().c_str(), flags);
    return ::openat(folder, std::to_string(fd_).c_str(), flags);
}

int DescriptorMedium::openDescription() const
{
    return reopen((readOnly ? O_RDONLY : O_RDWR) | O_CLOEXEC);
}

Status DescriptorMedium::read(int description, uint64_t offset, void *buffer, size_t count)
{
    return Status::Errno(ReadFully(description, buffer, count, offset));
}

Status DescriptorMedium::write(int description, uint64_t offset, const void *buffer, size_t count)
{
    return Status::Errno(WriteFully(description, buffer, count, offset));
}

Status DescriptorMedium::flush(int description)
{
    return ::fdatasync(description) == 0 ? Status::Ok() : Status::LastErrno();
}

Status DescriptorMedium::readAt(uint64_t offset, void *buffer, size_t count)
{
    return Status::Errno(ReadFully(fd_, buffer, count, offset));
}

std::string DescriptorMedium::identity() const
{
    return MediumIdentity(fd_);
}

bool ImageFileMedium::reaches(uint64_t end) const
{
    struct stat st;
    return ::fstat(fd_, &st) != 0 || end <= uint64_t(st.st_size);
}

BlockDeviceMedium::BlockDeviceMedium(std::string source, int fd, const BlockDeviceInfo &info, dev_t device)
    : DescriptorMedium(std::move(source), fd), info_(info), device_(device), alignment_(LogicalSectorSize(fd))
{
}

BlockDeviceMedium::~BlockDeviceMedium()
{
    if (directFd_ >= 0)
        ::close(directFd_);
}

int BlockDeviceMedium::openDescription() const
{
    return reopen((readOnly ? O_RDONLY : O_RDWR) | O_CLOEXEC | O_DIRECT);
}

Status BlockDeviceMedium::read(int description, uint64_t offset, void *buffer, size_t count)
{
    return ReadSectorExact(description, alignment_, offset, buffer, count);
}

Status BlockDeviceMedium::write(int description, uint64_t offset, const void *buffer, size_t count)
{
    return WriteSectorExact(description, alignment_, offset, buffer, count);
}

Status BlockDeviceMedium::readAt(uint64_t offset, void *buffer, size_t count)
{
    if (directFd_ < 0) {
        directFd_ = reopen(O_RDONLY | O_DIRECT | O_CLOEXEC);
        if (directFd_ < 0)
            return Status::LastErrno();
    }
    return ReadSectorExact(directFd_, alignment_, offset, buffer, count);
}

bool BlockDeviceMedium::driverGeometry(uint32_t *heads, uint32_t *sectorsPerTrack) const
{
    if (info_.heads == 0 || info_.sectorsPerTrack == 0)
        return false;
    *heads = info_.heads;
    *sectorsPerTrack = info_.sectorsPerTrack;
    return true;
}

}  // namespace dos
