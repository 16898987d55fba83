// SPDX-License-Identifier: Apache-2.0
#include "journal_folder.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "doscalls.h"
#include "machine_errors.h"

namespace dos {

namespace {

// Only write bits are refused; group or others may still read.
constexpr mode_t kWritableByOthers = S_IWGRP | S_IWOTH;

bool OwnedAndPrivate(const struct stat &st) { return st.st_uid == ::geteuid() && (st.st_mode & kWritableByOthers) == 0; }

Status NotTrusted() { return Status::Code(MACHINE_JOURNAL_ERROR_UNSAFE_FOLDER); }

// fstat on the descriptor checks the object actually opened, not a name that could be swapped
// after the check.
Status Checked(const UniqueFd &fd, bool wantFolder)
{
    struct stat st;
    if (::fstat(fd.get(), &st) != 0)
        return Status::LastErrno();
    if ((wantFolder ? !S_ISDIR(st.st_mode) : !S_ISREG(st.st_mode)) || !OwnedAndPrivate(st))
        return NotTrusted();
    return Status::Ok();
}

// Goes one folder down from `dir`, which then holds the folder below; the one above is
// closed either way.
Status OpenChecked(UniqueFd *dir, const std::string &name, bool create)
{
    constexpr int kFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    // O_NOFOLLOW makes a link here fail with ELOOP, and O_DIRECTORY makes a non-folder fail with
    // ENOTDIR.
    UniqueFd below(::openat(dir->get(), name.c_str(), kFlags));
    // EEXIST lets a folder made by another process in between be opened like one made here.
    if (!below.valid() && errno == ENOENT && create &&
        (::mkdirat(dir->get(), name.c_str(), 0700) == 0 || errno == EEXIST))
        below.reset(::openat(dir->get(), name.c_str(), kFlags));
    // errno is kept before closing `dir`, whose close could overwrite it.
    const int openError = errno;
    dir->reset();
    if (!below.valid())
        return openError == ELOOP || openError == ENOTDIR ? NotTrusted() : Status::Errno(openError);
    if (Status rc = Checked(below, true); rc.failed())
        return rc;
    *dir = std::move(below);
    return Status::Ok();
}

// The folders up to `end` of `folder`, made 0700 where missing and opened as they are.
Status OpenUnchecked(const std::string &folder, size_t end, bool create, UniqueFd *dir)
{
    // An `end` of 0 means the first checked folder lies right under the root.
    const std::string top = end == 0 ? "/" : folder.substr(0, end);
    if (create) {
        // For "/a/b/c" this makes "/a", "/a/b", then "/a/b/c" once no '/' is left; existing ones
        // pass.
        for (size_t slash = top.find('/', 1);; slash = top.find('/', slash + 1)) {
            if (::mkdir(top.substr(0, slash).c_str(), 0700) != 0 && errno != EEXIST)
                return Status::LastErrno();
            if (slash == std::string::npos)
                break;
        }
    }
    // These folders are neither checked nor protected against links.
    const int fd = ::open(top.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return Status::LastErrno();
    dir->reset(fd);
    return Status::Ok();
}

}  // namespace

Status OpenJournalFolder(const std::string &folder, size_t checkedFrom, bool create, UniqueFd *dir)
{
    if (folder.empty() || folder[0] != '/')
        return Status::Errno(EINVAL);
    std::string path = folder;
    // "/a/b//" becomes "/a/b", so the last '/' found below is the one before the folder's own
    // name.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    if (path == "/") {
        UniqueFd root(::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!root.valid())
            return Status::LastErrno();
        if (Status rc = Checked(root, true); rc.failed())
            return rc;
        *dir = std::move(root);
        return Status::Ok();
    }
    const size_t own = path.rfind('/');
    // A checkedFrom that is npos, past the last '/' or not on a '/' falls back to that last '/'.
    // Example: "/home/u/.local/state/tarvin/journal" with checkedFrom 20 opens
    // "/home/u/.local/state" as is, then checks "tarvin" and "journal".
    const size_t from = checkedFrom < own && path[checkedFrom] == '/' ? checkedFrom : own;
    UniqueFd fd;
    if (Status rc = OpenUnchecked(path, from, create, &fd); rc.failed())
        return rc;
    for (size_t at = from; at != std::string::npos;) {
        const size_t next = path.find('/', at + 1);
        const std::string name = path.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1);
        at = next;
        // Empty names from doubled slashes such as "//" are skipped.
        if (name.empty())
            continue;
        if (Status rc = OpenChecked(&fd, name, create); rc.failed())
            return rc;
    }
    *dir = std::move(fd);
    return Status::Ok();
}

Status OpenJournalFile(int dirFd, const char *name, int flags, bool create, UniqueFd *file)
{
    // Never blocks on a FIFO someone put here: the type check below turns it away.
    const int base = flags | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;
    // With O_EXCL only this open can make the file, with mode 0600; if it exists already, the
    // plain open below is used instead.
    UniqueFd opened(create ? ::openat(dirFd, name, base | O_CREAT | O_EXCL, 0600) : -1);
    if (!opened.valid() && (!create || errno == EEXIST))
        opened.reset(::openat(dirFd, name, base));
    if (!opened.valid())
        return errno == ELOOP ? NotTrusted() : Status::LastErrno();
    if (Status rc = Checked(opened, false); rc.failed())
        return rc;
    // Back to blocking I/O for the file's own reads and writes.
    ::fcntl(opened.get(), F_SETFL, ::fcntl(opened.get(), F_GETFL) & ~O_NONBLOCK);
    *file = std::move(opened);
    return Status::Ok();
}

}  // namespace dos
