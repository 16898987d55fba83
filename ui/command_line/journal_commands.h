// SPDX-License-Identifier: Apache-2.0
// The journal from the command line: its options, `--history` and `--undo N`.
#ifndef TARVIN_JOURNAL_COMMANDS_H
#define TARVIN_JOURNAL_COMMANDS_H

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "command_line.h"

// Hands --journal, --journal-limit and --no-journal to the disk services; before any
// disk is attached, so no write escapes the journal chosen. Before the windows start, a
// journal folder that cannot be trusted is named on standard error: every write would
// be refused.
void ApplyJournalOptions(const CommandLine &line);

// A header line, then one line per entry, newest first: number, time, medium, the drive
// or disk the write was addressed to and its first sector there, that sector on the
// medium, sector count, and what the medium holds now. Only the entries of `disks`,
// when there are any. Then a line on `err` for each damaged stretch of the journal. The
// exit status: 0, or 1 after a message on `err` (damage, or no journal to read).
int PrintHistory(const std::vector<std::string> &disks, std::FILE *out, std::FILE *err);

// Writes entry `number`'s old contents back. The exit status: 0 after a line on `out`,
// or 1 after a line on `err` saying why not.
int UndoJournalEntry(uint64_t number, bool force, std::FILE *out, std::FILE *err);

#endif
