// SPDX-License-Identifier: Apache-2.0
#include "journal_store.h"

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <iterator>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "file_io.h"
#include "journal_folder.h"
#include "machine_journal.h"

namespace dos {

namespace {

constexpr char kLockName[] = "lock";
constexpr char kSegmentPrefix[] = "segment-";
constexpr char kSegmentSuffix[] = ".tvj";
constexpr size_t kNumberDigits = 16;
// A segment is an eighth of the limit, so dropping the oldest frees little at a time,
// within bounds that keep the folder short and each file quick to read.
constexpr uint64_t kSmallestSegment = uint64_t(64) << 10;
constexpr uint64_t kLargestSegment = uint64_t(64) << 20;

struct Segment {
    uint64_t firstNumber = 0;  // the number its first entry has, or will have
    std::string name;
    uint64_t size = 0;
};

std::string SegmentName(uint64_t firstNumber)
{
    char name[64];
    std::snprintf(name, sizeof name, "%s%016" PRIx64 "%s", kSegmentPrefix, firstNumber, kSegmentSuffix);
    return name;
}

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
        value = value << 4 | uint64_t(digit);
    }
    *firstNumber = value;
    return value != 0;  // numbers start at 1
}

// The segments of an open folder, oldest first.
Status ListSegments(int dirFd, std::vector<Segment> *segments)
{
    UniqueFd listingFd(::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!listingFd.valid())
        return Status::LastErrno();
    DIR *listing = ::fdopendir(listingFd.get());
    if (!listing)
        return Status::LastErrno();
    listingFd.release();  // closedir closes it with the listing
    segments->clear();
    Status rc;
    while (struct dirent *entry = ::readdir(listing)) {
        Segment s;
        s.name = entry->d_name;
        struct stat st;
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
    std::sort(segments->begin(), segments->end(),
              [](const Segment &a, const Segment &b) { return a.firstNumber < b.firstNumber; });
    return Status::Ok();
}

Status ReadWholeFile(int fd, std::vector<unsigned char> *bytes)
{
    struct stat st;
    if (::fstat(fd, &st) != 0)
        return Status::LastErrno();
    bytes->resize(size_t(st.st_size));
    size_t done = 0;
    while (done < bytes->size()) {
        const ssize_t n = ::pread(fd, bytes->data() + done, bytes->size() - done, off_t(done));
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

// Where the next record of the newest segment goes and the last number in it. The
// trailer of an intact last record answers at once; else the segment is read, and a
// torn tail after its last record (intact, or whole but damaged) is cut off, so the next
// record follows one a reader steps over. Damage before that stays for --history to name.
Status FindSegmentEnd(int fd, const Segment &segment, uint64_t *end, uint64_t *lastNumber)
{
    *end = 0;
    *lastNumber = segment.firstNumber - 1;
    struct stat st;
    if (::fstat(fd, &st) != 0)
        return Status::LastErrno();
    const uint64_t size = uint64_t(st.st_size);
    if (size == 0)
        return Status::Ok();
    unsigned char trailer[kJournalTrailerSize];
    uint32_t length = 0;
    uint64_t number = 0;
    if (size >= kJournalTrailerSize && ReadFully(fd, trailer, sizeof trailer, size - sizeof trailer) == 0 &&
        DecodeJournalTrailer(trailer, &length, &number) && length <= size) {
        std::vector<unsigned char> last(length);
        JournalEntry entry;
        if (ReadFully(fd, last.data(), length, size - length) == 0 &&
            DecodeJournalRecord(last.data(), last.size(), &entry) == length && entry.number == number) {
            *end = size;
            *lastNumber = number;
            return Status::Ok();
        }
    }
    std::vector<unsigned char> bytes;
    if (Status rc = ReadWholeFile(fd, &bytes); rc.failed())
        return rc;
    const SegmentScan scan = ScanJournalSegment(bytes.data(), bytes.size(), [](const JournalEntry &) {});
    *lastNumber = std::max(*lastNumber, scan.lastNumber);
    *end = bytes.size();
    if (!scan.damage.empty() && scan.damage.back().to == bytes.size() && !scan.damage.back().whole)
        *end = scan.damage.back().from;
    if (*end < bytes.size() && (::ftruncate(fd, off_t(*end)) != 0 || ::fdatasync(fd) != 0))
        return Status::LastErrno();
    return Status::Ok();
}

Status OpenFolder(const JournalPlace &place, bool create, UniqueFd *dir)
{
    return OpenJournalFolder(place.folder, place.checkedFrom, create, dir);
}

Status LockExclusively(int fd)
{
    while (::flock(fd, LOCK_EX) != 0)
        if (errno != EINTR)
            return Status::LastErrno();
    return Status::Ok();
}

uint64_t SegmentLimit(uint64_t limit) { return std::clamp(limit / 8, kSmallestSegment, kLargestSegment); }

// Drops the oldest segments while the journal is over its limit; the newest stays.
void Prune(int dirFd, const std::vector<Segment> &segments, uint64_t limit)
{
    uint64_t total = 0;
    for (const Segment &s : segments)
        total += s.size;
    for (size_t i = 0; total > limit && i + 1 < segments.size(); ++i)
        if (::unlinkat(dirFd, segments[i].name.c_str(), 0) == 0)
            total -= segments[i].size;
}

}  // namespace

Status AppendJournalEntry(const JournalPlace &place, uint64_t limit, JournalEntry *entry)
{
    UniqueFd dir;
    if (Status rc = OpenFolder(place, true, &dir); rc.failed())
        return rc;
    UniqueFd lock;
    if (Status rc = OpenJournalFile(dir.get(), kLockName, O_RDWR, true, &lock); rc.failed())
        return rc;
    if (Status rc = LockExclusively(lock.get()); rc.failed())
        return rc;

    std::vector<Segment> segments;
    if (Status rc = ListSegments(dir.get(), &segments); rc.failed())
        return rc;
    UniqueFd segment;
    uint64_t end = 0;
    uint64_t lastNumber = 0;
    if (!segments.empty()) {
        if (Status rc = OpenJournalFile(dir.get(), segments.back().name.c_str(), O_RDWR, false, &segment); rc.failed())
            return rc;
        if (Status rc = FindSegmentEnd(segment.get(), segments.back(), &end, &lastNumber); rc.failed())
            return rc;
    }
    entry->number = lastNumber + 1;
    const std::vector<unsigned char> record = EncodeJournalRecord(*entry);

    if (!segment.valid() || (end > 0 && end + record.size() > SegmentLimit(limit))) {
        Segment fresh;
        fresh.firstNumber = entry->number;
        fresh.name = SegmentName(fresh.firstNumber);
        segment.reset(::openat(dir.get(), fresh.name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!segment.valid())
            return Status::LastErrno();
        // The new name must be as durable as the record in it.
        if (::fsync(dir.get()) != 0) {
            const Status rc = Status::LastErrno();
            ::unlinkat(dir.get(), fresh.name.c_str(), 0);
            return rc;
        }
        segments.push_back(fresh);
        end = 0;
    }

    Status rc = Status::Errno(WriteFully(segment.get(), record.data(), record.size(), end));
    if (rc.ok() && ::fdatasync(segment.get()) != 0)
        rc = Status::LastErrno();
    if (rc.failed()) {
        // A half-written record must not stay in front of the next one.
        if (::ftruncate(segment.get(), off_t(end)) == 0)
            ::fdatasync(segment.get());
        return rc;
    }
    segments.back().size = end + record.size();
    Prune(dir.get(), segments, limit);
    return Status::Ok();
}

namespace {

// The segments of a folder, oldest first; none when the folder does not exist.
Status ListFolder(const JournalPlace &place, UniqueFd *dir, std::vector<Segment> *segments)
{
    segments->clear();
    if (Status rc = OpenFolder(place, false, dir); rc.failed())
        return rc.isErrno(ENOENT) ? Status::Ok() : rc;
    return ListSegments(dir->get(), segments);
}

// The intact entries of one segment, oldest first, and its damage; none when a writer
// has dropped it since the listing.
Status ReadSegment(int dirFd, const Segment &segment, std::vector<JournalEntry> *entries,
                std::vector<JournalDamage> *damage)
{
    entries->clear();
    damage->clear();
    UniqueFd file;
    if (Status rc = OpenJournalFile(dirFd, segment.name.c_str(), O_RDONLY, false, &file); rc.failed())
        return rc.isErrno(ENOENT) ? Status::Ok() : rc;
    std::vector<unsigned char> bytes;
    if (Status rc = ReadWholeFile(file.get(), &bytes); rc.failed())
        return rc;
    *damage = ScanJournalSegment(bytes.data(), bytes.size(),
                                 [&](const JournalEntry &entry) { entries->push_back(entry); })
                  .damage;
    return Status::Ok();
}

}  // namespace

Status VisitJournal(const JournalPlace &place, const std::function<bool(const JournalEntry &)> &take,
                 const JournalDamageSink &damaged)
{
    UniqueFd dir;
    std::vector<Segment> segments;
    if (Status rc = ListFolder(place, &dir, &segments); rc.failed())
        return rc;
    std::vector<JournalEntry> entries;
    std::vector<JournalDamage> damage;
    for (auto segment = segments.rbegin(); segment != segments.rend(); ++segment) {
        if (Status rc = ReadSegment(dir.get(), *segment, &entries, &damage); rc.failed())
            return rc;
        if (damaged)
            for (const JournalDamage &stretch : damage)
                damaged(place.folder + "/" + segment->name, stretch);
        for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry)
            if (!take(*entry))
                return Status::Ok();
    }
    return Status::Ok();
}

Status FindJournalEntry(const JournalPlace &place, uint64_t number, JournalEntry *found)
{
    UniqueFd dir;
    std::vector<Segment> segments;
    if (Status rc = ListFolder(place, &dir, &segments); rc.failed())
        return rc;
    // The last segment that starts at or before the number is the only one that can hold it.
    auto after = std::upper_bound(segments.begin(), segments.end(), number,
                                  [](uint64_t n, const Segment &s) { return n < s.firstNumber; });
    if (after == segments.begin())
        return Status::Errno(ENOENT);
    std::vector<JournalEntry> entries;
    std::vector<JournalDamage> damage;
    if (Status rc = ReadSegment(dir.get(), *std::prev(after), &entries, &damage); rc.failed())
        return rc;
    for (JournalEntry &entry : entries) {
        if (entry.number == number) {
            *found = std::move(entry);
            return Status::Ok();
        }
    }
    return Status::Errno(ENOENT);
}

}  // namespace dos
