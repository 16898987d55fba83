// The journal's folder: segment files of records (journal_record.h), oldest first, and
// a lock file that writers hold while they append, so entry numbers from several
// processes stay unique and increasing.
#ifndef TARVIN_JOURNAL_STORE_H
#define TARVIN_JOURNAL_STORE_H

#include <cstdint>
#include <functional>
#include <string>

#include "journal_record.h"

namespace dos {

// Numbers `entry` as the next entry and appends it durably (fdatasync), creating the
// folder (0700) where it is missing; then drops the oldest segments until the journal
// fits in `limit` bytes. 0 or an errno.
int AppendJournalEntry(const std::string &folder, uint64_t limit, JournalEntry *entry);

// Hands every intact entry to `take`, newest first, reading one segment at a time so a
// large journal never sits in memory whole; `take` returns false to stop. A missing
// folder is an empty journal. 0 or an errno.
int VisitJournal(const std::string &folder, const std::function<bool(const JournalEntry &)> &take);

// Entry `number`, read from the one segment that can hold it. 0, ENOENT when the
// journal has no such entry, or another errno.
int FindJournalEntry(const std::string &folder, uint64_t number, JournalEntry *entry);

}  // namespace dos

#endif
