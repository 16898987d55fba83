// The journal's folder: segment files of records (journal_record.h), oldest first, and
// a lock file that writers hold while they append, so entry numbers from several
// processes stay unique and increasing.
#ifndef TARVIN_JOURNAL_STORE_H
#define TARVIN_JOURNAL_STORE_H

#include <cstdint>
#include <string>
#include <vector>

#include "journal_record.h"

namespace dos {

// Numbers `entry` as the next entry and appends it durably (fdatasync), creating the
// folder (0700) where it is missing; then drops the oldest segments until the journal
// fits in `limit` bytes. 0 or an errno.
int AppendJournalEntry(const std::string &folder, uint64_t limit, JournalEntry *entry);

// Every intact entry, oldest first; a missing folder is an empty journal. 0 or an errno.
int ReadJournal(const std::string &folder, std::vector<JournalEntry> *entries);

}  // namespace dos

#endif
