// SPDX-License-Identifier: Apache-2.0
// Appending to the journal: under the folder's lock, the next number after the newest
// segment's last, a new segment when that one is full, the record made durable, and the
// oldest segments dropped while the journal is over its limit.
#include "journal_store.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "file_io.h"
#include "journal_folder.h"
#include "journal_segments.h"

namespace dos {

namespace {

constexpr char kLockName[] = "lock";
// A segment is an eighth of the limit, so dropping the oldest frees little at a time,
// within bounds that keep the folder short and each file quick to read.
constexpr uint64_t kSmallestSegment = uint64_t(64) << 10;
constexpr uint64_t kLargestSegment = uint64_t(64) << 20;

// The newest segment, open for appending: where its next record goes and the number of
// its last entry.
struct SegmentEnd {
    UniqueFd file;
    uint64_t end = 0;
    uint64_t lastNumber = 0;
};

Status LockExclusively(int fd)
{
    while (::flock(fd, LOCK_EX) != 0)
        if (errno != EINTR)
            return Status::LastErrno();
    return Status::Ok();
}

// The folder, made where missing, and its lock file held: writers of other processes
// wait here, so numbers stay unique and increasing.
Status LockFolder(const JournalPlace &place, UniqueFd *dir, UniqueFd *lock)
{
    if (Status rc = OpenPlace(place, true, dir); rc.failed())
        return rc;
    if (Status rc = OpenJournalFile(dir->get(), kLockName, O_RDWR, true, lock); rc.failed())
        return rc;
    return LockExclusively(lock->get());
}

// Whether the trailer of an intact last record ends the segment's `size` bytes; then
// `lastNumber` is that record's.
bool EndsInIntactRecord(int fd, uint64_t size, uint64_t *lastNumber)
{
    unsigned char trailer[kJournalTrailerSize];
    uint32_t length = 0;
    uint64_t number = 0;
    if (size < kJournalTrailerSize || ReadFully(fd, trailer, sizeof trailer, size - sizeof trailer) != 0 ||
        !DecodeJournalTrailer(trailer, &length, &number) || length > size)
        return false;
    std::vector<unsigned char> last(length);
    JournalEntry entry;
    if (ReadFully(fd, last.data(), length, size - length) != 0 ||
        DecodeJournalRecord(last.data(), last.size(), &entry) != length || entry.number != number)
        return false;
    *lastNumber = number;
    return true;
}

// Reads the whole segment for its largest number, and cuts off a torn tail after its
// last record (intact, or whole but damaged), so the next record follows one a reader
// steps over. Damage before that stays for --history to name.
Status CutTornTail(int fd, SegmentEnd *segment)
{
    std::vector<unsigned char> bytes;
    if (Status rc = ReadWholeFile(fd, &bytes); rc.failed())
        return rc;
    const SegmentScan scan = ScanJournalSegment(bytes.data(), bytes.size(), [](const JournalEntry &) {});
    segment->lastNumber = std::max(segment->lastNumber, scan.lastNumber);
    segment->end = bytes.size();
    if (!scan.damage.empty() && scan.damage.back().to == bytes.size() && !scan.damage.back().whole)
        segment->end = scan.damage.back().from;
    if (segment->end < bytes.size() && (::ftruncate(fd, off_t(segment->end)) != 0 || ::fdatasync(fd) != 0))
        return Status::LastErrno();
    return Status::Ok();
}

// Where the next record of the newest segment goes and the last number in it. The
// trailer of an intact last record answers at once; else the segment is read whole.
Status FindSegmentEnd(const Segment &newest, SegmentEnd *segment)
{
    const int fd = segment->file.get();
    segment->end = 0;
    segment->lastNumber = newest.firstNumber - 1;
    struct stat st;
    if (::fstat(fd, &st) != 0)
        return Status::LastErrno();
    const uint64_t size = uint64_t(st.st_size);
    if (size == 0)
        return Status::Ok();
    if (EndsInIntactRecord(fd, size, &segment->lastNumber)) {
        segment->end = size;
        return Status::Ok();
    }
    return CutTornTail(fd, segment);
}

// The newest segment opened at its end; none open in a journal without segments.
Status OpenNewestSegment(int dirFd, const std::vector<Segment> &segments, SegmentEnd *segment)
{
    if (segments.empty())
        return Status::Ok();
    if (Status rc = OpenJournalFile(dirFd, segments.back().name.c_str(), O_RDWR, false, &segment->file); rc.failed())
        return rc;
    return FindSegmentEnd(segments.back(), segment);
}

uint64_t SegmentLimit(uint64_t limit) { return std::clamp(limit / 8, kSmallestSegment, kLargestSegment); }

// Whether the record goes into a segment of its own: there is none yet, or the newest
// one, holding records already, would grow past its share of the limit.
bool NeedsNewSegment(const SegmentEnd &segment, size_t recordSize, uint64_t limit)
{
    return !segment.file.valid() || (segment.end > 0 && segment.end + recordSize > SegmentLimit(limit));
}

// A new, empty segment whose first entry is `firstNumber`, made 0600 by this open alone
// and its name made durable; it becomes the newest of `segments`.
Status StartSegment(int dirFd, uint64_t firstNumber, SegmentEnd *segment, std::vector<Segment> *segments)
{
    Segment fresh;
    fresh.firstNumber = firstNumber;
    fresh.name = SegmentName(fresh.firstNumber);
    UniqueFd file(::openat(dirFd, fresh.name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!file.valid())
        return Status::LastErrno();
    // The new name must be as durable as the record in it.
    if (::fsync(dirFd) != 0) {
        const Status rc = Status::LastErrno();
        ::unlinkat(dirFd, fresh.name.c_str(), 0);
        return rc;
    }
    segments->push_back(fresh);
    segment->file = std::move(file);
    segment->end = 0;
    return Status::Ok();
}

// Writes the record at `end` and makes it durable; a record that fails is cut off again,
// so a half-written one never stays in front of the next.
Status WriteRecord(int fd, const std::vector<unsigned char> &record, uint64_t end)
{
    Status rc = Status::Errno(WriteFully(fd, record.data(), record.size(), end));
    if (rc.ok() && ::fdatasync(fd) != 0)
        rc = Status::LastErrno();
    if (rc.failed() && ::ftruncate(fd, off_t(end)) == 0)
        ::fdatasync(fd);
    return rc;
}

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
    UniqueFd dir, lock;
    if (Status rc = LockFolder(place, &dir, &lock); rc.failed())
        return rc;
    std::vector<Segment> segments;
    if (Status rc = ListSegments(dir.get(), &segments); rc.failed())
        return rc;
    SegmentEnd segment;
    if (Status rc = OpenNewestSegment(dir.get(), segments, &segment); rc.failed())
        return rc;
    entry->number = segment.lastNumber + 1;
    const std::vector<unsigned char> record = EncodeJournalRecord(*entry);
    if (NeedsNewSegment(segment, record.size(), limit)) {
        if (Status rc = StartSegment(dir.get(), entry->number, &segment, &segments); rc.failed())
            return rc;
    }
    if (Status rc = WriteRecord(segment.file.get(), record, segment.end); rc.failed())
        return rc;
    segments.back().size = segment.end + record.size();
    Prune(dir.get(), segments, limit);
    return Status::Ok();
}

}  // namespace dos
