// SPDX-License-Identifier: Apache-2.0
// The sector journal: before a write reaches a medium, the old contents of the bytes it
// covers are appended durably to the journal, so no write is without a way back.
#ifndef TARVIN_JOURNAL_H
#define TARVIN_JOURNAL_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "doscalls.h"
#include "journal_store.h"
#include "medium.h"
#include "status.h"

namespace dos {

// A run the journal holds as one entry before its pieces are written (JournalRun).
struct JournaledRun {
    uint64_t offset = 0;  // bytes on the medium
    std::vector<unsigned char> oldContents;
    std::vector<uint32_t> newPieceSums;
};

// Called for every write just before it reaches the medium, with the write's claims
// and range locks taken and the machine's mutex held. `offset` counts bytes on the
// medium. On failure the write must not go ahead. Memory
// disks of the demo machine, and every medium while the journal is off, pass at once.
// `announced`, when given, is a run the journal already holds (JournalRun): a write inside
// it that finds the old contents kept there and brings the data expected needs no entry.
// `address` says which drive or disk the write came through. An entry keeps the whole
// units of the medium the write touches (journal_units.h).
Status JournalBeforeWrite(Medium &medium, uint64_t offset, const void *newData, size_t count,
                          const JournaledRun *announced = nullptr, const JournalAddress &address = {});

// Journals a whole run as one entry before the pieces it is written in go out, under the
// same conditions as JournalBeforeWrite; `run` keeps what the pieces are checked against
// (nothing when the journal passed at once).
Status JournalRun(Medium &medium, uint64_t offset, const void *newData, size_t count, JournaledRun *run,
                  const JournalAddress &address = {});

struct JournalSettings {
    bool enabled = true;
    std::string folder;  // resolved: never "" while enabled
    size_t checkedFrom = std::string::npos;  // the default's parents from here on are checked too
    uint64_t limit = 0;  // bytes

    JournalPlace place() const { return {folder, checkedFrom}; }
};

// The folder and limit in force: those of MachineJournalConfigure, else the default
// under $XDG_STATE_HOME. Resolved on every call, so tests may move the state folder.
JournalSettings CurrentJournalSettings();
void ConfigureJournal(const char *folder, uint64_t limit);

// The absolute path an entry names for `path`, so an undo from another folder finds it.
std::string JournalPathOf(const std::string &path);

}  // namespace dos

#endif
