// SPDX-License-Identifier: Apache-2.0
// The journal's folder: segment files of records (journal_record.h), oldest first, and
// a lock file that writers hold while they append, so entry numbers from several
// processes stay unique and increasing. Its files are opened as journal_folder.h says.
#ifndef TARVIN_JOURNAL_STORE_H
#define TARVIN_JOURNAL_STORE_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "journal_record.h"
#include "status.h"

namespace dos {

// Where the journal lives: its folder, and from which '/' of it on each folder must be
// the user's own and closed to others (journal_folder.h); npos for the folder alone.
struct JournalPlace {
    std::string folder;
    size_t checkedFrom = std::string::npos;
};

// Each damaged stretch a reading finds: the segment file's path and where in it.
using JournalDamageSink = std::function<void(const std::string &segment, const JournalDamage &damage)>;

// Every call below fails with MACHINE_JOURNAL_ERROR_UNSAFE_FOLDER (journal_folder.h) for
// a folder, a file or a link in it that someone else may have put there, and touches
// nothing then; else with the errno of what failed.

// Numbers `entry` as the next entry and appends it durably (fdatasync), creating the
// folder (0700) where it is missing; then drops the oldest segments until the journal
// fits in `limit` bytes. The next number follows every number the newest segment holds,
// intact or damaged; only a torn tail after its last record is cut.
Status AppendJournalEntry(const JournalPlace &place, uint64_t limit, JournalEntry *entry);

// Hands every intact entry to `take`, newest first, reading one segment at a time so a
// large journal never sits in memory whole; `take` returns false to stop. Damage does
// not end a segment: the entries after it are still found, and each damaged stretch goes
// to `damaged`. A missing folder is an empty journal.
Status VisitJournal(const JournalPlace &place, const std::function<bool(const JournalEntry &)> &take,
                 const JournalDamageSink &damaged = nullptr);

// Entry `number`, read from the one segment that can hold it; ENOENT when the journal
// has no such intact entry.
Status FindJournalEntry(const JournalPlace &place, uint64_t number, JournalEntry *entry);

}  // namespace dos

#endif
