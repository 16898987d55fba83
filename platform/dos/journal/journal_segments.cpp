// SPDX-License-Identifier: Apache-2.0
#include "journal_segments.h"

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "doscalls.h"
#include "journal_folder.h"
#include "machine_errors.h"

namespace dos {

namespace {

constexpr char kSegmentPrefix[] = "segment-";
constexpr char kSegmentSuffix[] = ".tvj";
// Sixteen hex digits are exactly the 64 bits of an entry number.
constexpr size_t kNumberDigits = 16;

// Accepts only the exact form SegmentName writes: prefix, 16 lowercase hex digits, suffix.
// Uppercase digits or any other length are refused.
bool ParseSegmentName(const std::string &name, uint64_t *firstNumber)
{
    const size_t prefix = sizeof kSegmentPrefix - 1;
    const size_t suffix = sizeof kSegmentSuffix - 1;
    if (name.size() != prefix + kNumberDigits + suffix || name.compare(0, prefix, kSegmentPrefix) != 0 ||
        name.compare(prefix + kNumberDigits, suffix, kSegmentSuffix) != 0)
        return false;
    uint64_t value = 0;
    for (size_t i = prefix; i < prefix + kNumberDigits; ++i) {
        const char c = name[i];
        const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (digit < 0)
            return false;
        // Sixteen 4-bit digits fill 64 bits exactly, so the shift never loses a digit.
        value = value << 4 | uint64_t(digit);
    }
    *firstNumber = value;
    return value != 0;  // numbers start at 1
}

}  // namespace

std::string SegmentName(uint64_t firstNumber)
{
    char name[64];
    std::snprintf(name, sizeof name, "%s%016" PRIx64 "%s", kSegmentPrefix, firstNumber, kSegmentSuffix);
    return name;
}

Status ListSegments(int dirFd, std::vector<Segment> *segments)
{
    // Reopens the folder through a second descriptor, because fdopendir takes over the one it is
    // given and closedir closes it. The caller's dirFd stays open for fstatat and later use.
    UniqueFd listingFd(::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!listingFd.valid())
        return Status::LastErrno();
    DIR *listing = ::fdopendir(listingFd.get());
    if (!listing)
        return Status::LastErrno();
    // Released only after fdopendir succeeded. On failure the UniqueFd still owns the descriptor
    // and closes it.
    listingFd.release();  // closedir closes it with the listing
    segments->clear();
    Status rc;
    while (struct dirent *entry = ::readdir(listing)) {
        Segment s;
        s.name = entry->d_name;
        struct stat st;
        // Names that are not segment names, or that vanish before fstatat, are skipped.
        // AT_SYMLINK_NOFOLLOW makes a link show as a link, not as its target.
        if (!ParseSegmentName(s.name, &s.firstNumber) || ::fstatat(dirFd, s.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        // A link or anything but a plain file under a segment's name was not made here.
        if (!S_ISREG(st.st_mode))
            rc = Status::Code(MACHINE_JOURNAL_ERROR_UNSAFE_FOLDER);
        s.size = uint64_t(st.st_size);
        segments->push_back(s);
    }
    ::closedir(listing);
    if (rc.failed())
        return rc;
    // readdir gives no order; sorting by first number puts the oldest segment first.
    std::sort(segments->begin(), segments->end(),
              [](const Segment &a, const Segment &b) { return a.firstNumber < b.firstNumber; });
    return Status::Ok();
}

Status ReadWholeFile(int fd, std::vector<unsigned char> *bytes)
{
    struct stat st;
    if (::fstat(fd, &st) != 0)
        return Status::LastErrno();
    // The size comes from fstat. If the file shrinks meanwhile, the n == 0 case stops early and
    // the final resize drops the unread tail; growth after fstat is not read.
    bytes->resize(size_t(st.st_size));
    size_t done = 0;
    while (done < bytes->size()) {
        const ssize_t n = ::pread(fd, bytes->data() + done, bytes->size() - done, off_t(done));
        // A read interrupted by a signal is retried at the same offset.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return Status::LastErrno();
        if (n == 0)
            break;
        done += size_t(n);
    }
    bytes->resize(done);
    return Status::Ok();
}

Status OpenPlace(const JournalPlace &place, bool create, UniqueFd *dir)
{
    return OpenJournalFolder(place.folder, place.checkedFrom, create, dir);
}

}  // namespace dos
