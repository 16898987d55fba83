// SPDX-License-Identifier: Apache-2.0
#include "nbd_medium.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/mman.h>

#include "nbd_library.h"
#include "nbd_probe_copy.h"

namespace dos {

namespace {

// libnbd's errno for the failed call; a connection that is gone says ENOTCONN or
// ESHUTDOWN, which the services report as a read or write fault like any EIO.
Status LastError()
{
    const int error = Nbd().getErrno();
    return Status::Errno(error ? error : EIO);
}

}  // namespace

NbdMedium::NbdMedium(std::string source, const char *kind, nbd_handle *handle, std::unique_ptr<QemuNbdChild> server,
                     UniqueFd companion, uint32_t sectorSize)
    : Medium(std::move(source)), kind_(kind), handle_(handle), server_(std::move(server)),
      companion_(std::move(companion)), sectorSize_(sectorSize)
{
}

NbdMedium::~NbdMedium()
{
    // A clean disconnect first, so the server ends the connection with everything
    // written; a server taken as gone would not answer it.
    if (!lost_)
        Nbd().shutdown(handle_, 0);
    Nbd().close(handle_);
}

Status NbdMedium::openDescription(UniqueFd *description) const
{
    const std::string path = "/proc/self/fd/" + std::to_string(companion_.get());
    const int fd = ::open(path.c_str(), (readOnly ? O_RDONLY : O_RDWR) | O_CLOEXEC);
    if (fd < 0)
        return Status::LastErrno();
    description->reset(fd);
    return Status::Ok();
}

Status NbdMedium::read(int, uint64_t offset, void *buffer, size_t count)
{
    return readAt(offset, buffer, count);
}

Status NbdMedium::write(int, uint64_t offset, const void *buffer, size_t count)
{
    return transfer([&] { return Nbd().aioPwrite(handle_, buffer, count, offset, NBD_NULL_COMPLETION, 0); });
}

// A server that cannot flush writes through at once.
Status NbdMedium::flush(int)
{
    if (Nbd().canFlush(handle_) != 1)
        return Status::Ok();
    return transfer([&] { return Nbd().aioFlush(handle_, NBD_NULL_COMPLETION, 0); });
}

Status NbdMedium::readAt(uint64_t offset, void *buffer, size_t count)
{
    return readExport(offset, buffer, count);
}

Status NbdMedium::readExport(uint64_t offset, void *buffer, size_t count) const
{
    return transfer([&] { return Nbd().aioPread(handle_, buffer, count, offset, NBD_NULL_COMPLETION, 0); });
}

// One request at a time: this thread alone then polls the connection for its answer.
Status NbdMedium::transfer(const std::function<int64_t()> &issue) const
{
    std::lock_guard<std::mutex> guard(transferMutex_);
    if (lost_)
        return Status::Errno(ETIMEDOUT);
    const int64_t cookie = issue();
    return cookie < 0 ? LastError() : await(cookie);
}

Status NbdMedium::await(int64_t cookie) const
{
    using namespace std::chrono;
    const steady_clock::time_point deadline = steady_clock::now() + kAnswerTime;
    for (;;) {
        const int done = Nbd().aioCommandCompleted(handle_, uint64_t(cookie));
        if (done == 1)
            return Status::Ok();
        if (done < 0)
            return LastError();
        const int64_t left = duration_cast<milliseconds>(deadline - steady_clock::now()).count();
        if (left <= 0) {
            lost_ = true;
            return Status::Errno(ETIMEDOUT);
        }
        if (Nbd().poll(handle_, int(left)) < 0)
            return LastError();
    }
}

int NbdMedium::probeDescriptor() const
{
    std::lock_guard<std::mutex> guard(probeMutex_);
    if (!probeCopy_.valid())
        probeCopy_.reset(::memfd_create("tarvin nbd probe", MFD_CLOEXEC));
    if (!probeCopy_.valid())
        return -1;
    const ExportReader reader = [this](uint64_t offset, void *buffer, size_t count) {
        return readExport(offset, buffer, count);
    };
    if (FillProbeCopy(reader, sectors * kSectorSize, sectorSize_, probeCopy_.get()).failed())
        return -1;
    return probeCopy_.get();
}

}  // namespace dos
