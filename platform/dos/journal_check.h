// Comparing a medium with a journal entry: does it hold what the write left, still the
// old contents, or something else? For `--history` and before an undo.
#ifndef TARVIN_JOURNAL_CHECK_H
#define TARVIN_JOURNAL_CHECK_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "journal_record.h"
#include "machine_state.h"

namespace dos {

// Opens an entry's path as a medium of its own, attached to nothing, the way an
// attached disk is opened, in the format its `identity` names; for reading and writing,
// or for reading only. 0 or an error code.
APIRET OpenJournalMedium(const std::string &path, const std::string &identity, bool forWriting,
                         std::shared_ptr<Medium> *medium);

struct EntryComparison {
    uint64_t writtenPieces = 0;  // holding what the write left
    uint64_t oldPieces = 0;      // holding the old contents (and not the new)
    std::vector<uint64_t> changedSectors;  // sectors of the medium holding neither
};

// The medium (already known to be the entry's) against the entry; 0 or an errno.
int CompareWithEntry(Medium &medium, const JournalEntry &entry, EntryComparison *comparison);

// MACHINE_JOURNAL_WRITTEN, _OLD or _CHANGED.
uint32_t JournalStateOf(const EntryComparison &comparison);

}  // namespace dos

#endif
