// SPDX-License-Identifier: Apache-2.0
// Reading the journal: every entry newest first, or one entry by its number.
#include "journal_store.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <iterator>

#include "journal_folder.h"
#include "journal_segments.h"

namespace dos {

namespace {

// The segments of a folder, oldest first; none when the folder does not exist.
Status ListFolder(const JournalPlace &place, UniqueFd *dir, std::vector<Segment> *segments)
{
    segments->clear();
    if (Status rc = OpenPlace(place, false, dir); rc.failed())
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
