// SPDX-License-Identifier: Apache-2.0
// Opening the journal's folder and its files only where nobody but the user can have put
// them: a folder that another user owns or may write in, or a link planted in it, would
// let someone else decide where the old contents of a write go or what an undo writes.
#ifndef TARVIN_JOURNAL_FOLDER_H
#define TARVIN_JOURNAL_FOLDER_H

#include <cstddef>
#include <string>

#include "status.h"
#include "unique_fd.h"

namespace dos {

// The opens below fail with MACHINE_JOURNAL_ERROR_UNSAFE_FOLDER for a folder or file
// that is not to be trusted, else with the errno of what failed.

// Opens `folder` as a directory: a folder of the effective user that neither group nor
// others may write in, and no symbolic link. The folders below `checkedFrom` (a position
// of a '/' in `folder`, the folder's own by default) are opened and checked alike, one
// after the other, each relative to the one above it; those above it are only made.
// With `create`, missing folders are made 0700; else a missing one gives ENOENT.
// On success `dir` holds it.
Status OpenJournalFolder(const std::string &folder, size_t checkedFrom, bool create, UniqueFd *dir);

// Opens `name` in an open journal folder without following a link, with `flags` (an
// access mode); with `create` a missing file is made 0600 by this open alone. It must be
// a regular file of the effective user that neither group nor others may write in.
// On success `file` holds it; a missing file without `create` is ENOENT.
Status OpenJournalFile(int dirFd, const char *name, int flags, bool create, UniqueFd *file);

}  // namespace dos

#endif
