// SPDX-License-Identifier: Apache-2.0
#include "journal_folder.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "machine_journal.h"

namespace dos {

namespace {

constexpr mode_t kWritableByOthers = S_IWGRP | S_IWOTH;

bool OwnedAndPrivate(const struct stat &st) { return st.st_uid == ::geteuid() && (st.st_mode & kWritableByOthers) == 0; }

Status NotTrusted() { return Status::Code(MACHINE_JOURNAL_ERROR_UNSAFE_FOLDER); }

Status Checked(int fd, bool wantFolder)
{
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        const Status rc = Status::LastErrno();
        ::close(fd);
        return rc;
    }
    if ((wantFolder ? !S_ISDIR(st.st_mode) : !S_ISREG(st.st_mode)) || !OwnedAndPrivate(st)) {
        ::close(fd);
        return NotTrusted();
    }
    return Status::Ok();
}

// One folder below an open one; `parentFd` is closed either way.
Status OpenChecked(int parentFd, const std::string &name, bool create, int *dirFd)
{
    constexpr int kFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    int fd = ::openat(parentFd, name.c_str(), kFlags);
    if (fd < 0 && errno == ENOENT && create && (::mkdirat(parentFd, name.c_str(), 0700) == 0 || errno == EEXIST))
        fd = ::openat(parentFd, name.c_str(), kFlags);
    const int openError = errno;
    ::close(parentFd);
    if (fd < 0)
        return openError == ELOOP || openError == ENOTDIR ? NotTrusted() : Status::Errno(openError);
    if (Status rc = Checked(fd, true); rc.failed())
        return rc;
    *dirFd = fd;
    return Status::Ok();
}

// The folders up to `end` of `folder`, made 0700 where missing and opened as they are.
Status OpenUnchecked(const std::string &folder, size_t end, bool create, int *dirFd)
{
    const std::string top = end == 0 ? "/" : folder.substr(0, end);
    if (create) {
        for (size_t slash = top.find('/', 1);; slash = top.find('/', slash + 1)) {
            if (::mkdir(top.substr(0, slash).c_str(), 0700) != 0 && errno != EEXIST)
                return Status::LastErrno();
            if (slash == std::string::npos)
                break;
        }
    }
    *dirFd = ::open(top.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return *dirFd < 0 ? Status::LastErrno() : Status::Ok();
}

}  // namespace

Status OpenJournalFolder(const std::string &folder, size_t checkedFrom, bool create, int *dirFd)
{
    if (folder.empty() || folder[0] != '/')
        return Status::Errno(EINVAL);
    std::string path = folder;
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    if (path == "/") {
        const int fd = ::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            return Status::LastErrno();
        if (Status rc = Checked(fd, true); rc.failed())
            return rc;
        *dirFd = fd;
        return Status::Ok();
    }
    const size_t own = path.rfind('/');
    const size_t from = checkedFrom < own && path[checkedFrom] == '/' ? checkedFrom : own;
    int fd = -1;
    if (Status rc = OpenUnchecked(path, from, create, &fd); rc.failed())
        return rc;
    for (size_t at = from; at != std::string::npos;) {
        const size_t next = path.find('/', at + 1);
        const std::string name = path.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1);
        at = next;
        if (name.empty())
            continue;
        if (Status rc = OpenChecked(fd, name, create, &fd); rc.failed())
            return rc;
    }
    *dirFd = fd;
    return Status::Ok();
}

Status OpenJournalFile(int dirFd, const char *name, int flags, bool create, int *fd)
{
    // Never blocks on a FIFO someone put here: the type check below turns it away.
    const int base = flags | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;
    int opened = create ? ::openat(dirFd, name, base | O_CREAT | O_EXCL, 0600) : -1;
    if (opened < 0 && (!create || errno == EEXIST))
        opened = ::openat(dirFd, name, base);
    if (opened < 0)
        return errno == ELOOP ? NotTrusted() : Status::LastErrno();
    if (Status rc = Checked(opened, false); rc.failed())
        return rc;
    // Back to blocking I/O for the file's own reads and writes.
    ::fcntl(opened, F_SETFL, ::fcntl(opened, F_GETFL) & ~O_NONBLOCK);
    *fd = opened;
    return Status::Ok();
}

}  // namespace dos
