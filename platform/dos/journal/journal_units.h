// SPDX-License-Identifier: Apache-2.0
// A write to part of a unit of its medium (a 4096-byte sector, or a 512-byte one for a
// byte run) rewrites the whole unit: the medium reads it, merges the new bytes in and
// writes it back. The journal keeps such a unit whole, so an undo puts all of it back.
#ifndef TARVIN_JOURNAL_UNITS_H
#define TARVIN_JOURNAL_UNITS_H

#include "journal_record.h"
#include "medium.h"
#include "status.h"

namespace dos {

// Grows `entry`, which holds the old contents of exactly the write of `newData` and the
// checksums of its pieces, to the whole units of `medium` the write touches (never past
// the medium's end): the bytes around the write go in as the medium holds them now, on
// both sides of the write.
Status WidenToWholeUnits(Medium &medium, const void *newData, JournalEntry *entry);

}  // namespace dos

#endif
