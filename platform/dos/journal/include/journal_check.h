// SPDX-License-Identifier: Apache-2.0
// Comparing a medium with a journal entry: does it hold what the write left, still the
// old contents, or something else? For `--history` and before an undo.
#ifndef TARVIN_JOURNAL_CHECK_H
#define TARVIN_JOURNAL_CHECK_H

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "journal_record.h"
#include "journal_store.h"
#include "doscalls.h"
#include "medium.h"
#include "status.h"

namespace dos {

// Opens an entry's path as a medium of its own, attached to nothing, the way an
// attached disk is opened, in the format its `identity` names; for reading and writing,
// or for reading only.
Status OpenJournalMedium(const std::string &path, const std::string &identity, bool forWriting,
                         std::shared_ptr<Medium> *medium);

struct EntryComparison {
    uint64_t writtenPieces = 0;  // holding what the write left
    uint64_t oldPieces = 0;      // holding the old contents (and not the new)
    std::vector<uint64_t> changedSectors;  // sectors of the medium holding neither
};

// The medium (already known to be the entry's) against the entry.
Status CompareWithEntry(Medium &medium, const JournalEntry &entry, EntryComparison *comparison);

// MACHINE_JOURNAL_WRITTEN, _OLD or _CHANGED.
uint32_t JournalStateOf(const EntryComparison &comparison);

enum class MediumMatch {
    Same,
    UnseenSector0,  // an NBD export the same by what its server tells, whose sector 0 is new to the journal
    Other,
};

// The fingerprints of sector 0 the journal has seen on each NBD export: every entry's
// from its attach, and what every write of sector 0 left there. Read from the journal
// once per export, when first asked.
class SeenSector0s {
public:
    explicit SeenSector0s(JournalPlace place) : place_(std::move(place)) {}
    // For media whose identity without a fingerprint is `withoutFingerprint`.
    Status get(const std::string &withoutFingerprint, const std::set<std::string> **fingerprints);

private:
    const JournalPlace place_;
    std::map<std::string, std::set<std::string>> read_;
};

// Whether the medium whose identity is `now` is the one an entry of identity `recorded`
// was written to. An NBD export that differs in its sector 0's fingerprint alone is the
// same where the journal has seen that fingerprint on it: sector 0 was written since
// the entry's attach.
Status MatchMedium(const std::string &recorded, const std::string &now, SeenSector0s *seen, MediumMatch *match);

}  // namespace dos

#endif
