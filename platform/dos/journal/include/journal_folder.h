// SPDX-License-Identifier: Apache-2.0
// Opening the journal's folder and its files only where nobody but the user can have put
// them: a folder that another user owns or may write in, or a link planted in it, would
// let someone else decide where the old contents of a write go or what an undo writes.
#ifndef TARVIN_JOURNAL_FOLDER_H
#define TARVIN_JOURNAL_FOLDER_H

#include <cstddef>
#include <string>

namespace dos {

// What the opens below return, besides 0 and errno values, for a folder or file that is
// not to be trusted.
constexpr int kJournalNotTrusted = -1;

// Opens `folder` as a directory: a folder of the effective user that neither group nor
// others may write in, and no symbolic link. The folders below `checkedFrom` (a position
// of a '/' in `folder`, the folder's own by default) are opened and checked alike, one
// after the other, each relative to the one above it; those above it are only made.
// With `create`, missing folders are made 0700; else a missing one gives ENOENT.
// 0 with *dirFd set, kJournalNotTrusted, or an errno.
int OpenJournalFolder(const std::string &folder, size_t checkedFrom, bool create, int *dirFd);

// Opens `name` in an open journal folder without following a link, with `flags` (an
// access mode); with `create` a missing file is made 0600 by this open alone. It must be
// a regular file of the effective user that neither group nor others may write in.
// 0 with *fd set, ENOENT, kJournalNotTrusted, or an errno.
int OpenJournalFile(int dirFd, const char *name, int flags, bool create, int *fd);

}  // namespace dos

#endif
