// SPDX-License-Identifier: Apache-2.0
/* The sector journal: the old contents of every write to a disk that outlives the
 * program, kept so that `tarvin --history` can list the writes and `tarvin --undo N`
 * can put entry N's old contents back. C linkage. */
#ifndef TARVIN_MACHINE_JOURNAL_H
#define TARVIN_MACHINE_JOURNAL_H

#include <stdint.h>
#include "doscalls.h"
#include "machine_errors.h"
#include "machine_journal_values.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Where the journal lives ("" for the default folder) and how large it may grow (bytes;
 * 0 for the default); the oldest entries go first. `dir` NULL turns the journal off:
 * writes then have no way back. Without a call the journal is on, in $XDG_STATE_HOME/tarvin/journal
 * (~/.local/state/tarvin/journal), with the default limit. */
DOSCALLS_API uint32_t MachineJournalConfigure(const char *dir, uint64_t limitBytes); /* 0 or 8 */

/* Whether the journal's folder may be used: 0 (also when it does not exist yet),
 * MACHINE_JOURNAL_ERROR_UNSAFE_FOLDER, or the code of failing to open it. The folder's
 * path goes to `folder` (`size` bytes with the terminator, cut short if need be; "" with
 * the journal off). */
DOSCALLS_API uint32_t MachineJournalCheckFolder(char *folder, uint32_t size);

typedef struct MachineJournalEntry {
    uint64_t    number;      /* positive, increasing with every write */
    int64_t     time;        /* seconds since 1970, UTC */
    const char *path;        /* the medium's absolute path; valid during the visit only */
    uint64_t    firstSector; /* the write as it was asked for: its first sector on the medium (byte offset / 512) */
    uint64_t    sectorCount; /* the sectors it touches */
    uint32_t    state;       /* MACHINE_JOURNAL_WRITTEN ... MACHINE_JOURNAL_MISSING */
    char        device;      /* the drive letter or disk character ('0' + number) it came through; 0 when
                                it came through neither, or the entry is older than this field */
    uint64_t    deviceSector; /* with a device: firstSector counted from that drive's or disk's start */
} MachineJournalEntry;

/* Returns nonzero to stop the visit. */
typedef int (*MachineJournalVisitor)(const MachineJournalEntry *entry, void *context);

/* Visits the entries newest first; with `pathCount` paths, only the entries of those
 * media. 0 (also for a journal that does not exist yet) or the error code of reading
 * the journal. */
DOSCALLS_API uint32_t MachineJournalVisit(const char *const *paths, uint32_t pathCount,
                                          MachineJournalVisitor visit, void *context);

/* A stretch of a segment file that holds no intact record: damaged since it was written,
 * or cut short by a crash. The entries after it are still found. */
typedef struct MachineJournalDamage {
    const char *segment; /* the segment file's path; valid during the visit only */
    uint64_t    from;    /* byte offsets in it, from inclusive, to exclusive */
    uint64_t    to;
    uint64_t    number;  /* the entry its record was, when that can still be read; else 0 */
} MachineJournalDamage;

typedef int (*MachineJournalDamageVisitor)(const MachineJournalDamage *damage, void *context);

/* Visits every damaged stretch of the journal, newest segment first; returns nonzero to
 * stop. 0 or the error code of reading the journal. */
DOSCALLS_API uint32_t MachineJournalVisitDamage(MachineJournalDamageVisitor visit, void *context);

/* Outcomes of an undo. */
#define MACHINE_UNDO_DONE          0u /* the old contents are back on the medium */
#define MACHINE_UNDO_NO_ENTRY      1u /* no entry has that number */
#define MACHINE_UNDO_MISSING       2u /* the entry's path cannot be opened */
#define MACHINE_UNDO_OTHER_MEDIUM  3u /* the path is another medium now */
#define MACHINE_UNDO_CHANGED       4u /* sectors hold what neither side of the write had */
#define MACHINE_UNDO_FAILED        5u /* reading the journal or the medium, or the write, failed */
#define MACHINE_UNDO_UNSEEN_EXPORT 6u /* an NBD export of the same URI, size and name whose sector 0
                                         holds what the journal never saw on it: perhaps another export */

#define MACHINE_UNDO_FORCE 1u /* write back even over sectors that changed since, and to an unseen export */

#define MACHINE_UNDO_LISTED_SECTORS 16

typedef struct MachineJournalUndoReport {
    uint32_t outcome;      /* as returned */
    uint32_t errorCode;    /* MACHINE_UNDO_MISSING, _FAILED: the disk services' code */
    uint64_t changedCount; /* sectors that changed since the write (also when forced) */
    uint64_t changedSectors[MACHINE_UNDO_LISTED_SECTORS]; /* the first of them, sectors of the medium */
} MachineJournalUndoReport;

/* Writes entry `number`'s old contents back to its medium, opened for this alone: only
 * when the path is still the same medium, and, unless forced, only when every sector
 * holds what the write left or still its old contents. The undo is itself journaled.
 * Returns report->outcome; `report` may be NULL. */
DOSCALLS_API uint32_t MachineJournalUndo(uint64_t number, uint32_t flags, MachineJournalUndoReport *report);

#ifdef __cplusplus
}
#endif

#endif
