// SPDX-License-Identifier: Apache-2.0
// `tarvin --where SECTOR DISK...` and `tarvin --file DEVICE:PATH DISK...`: what lies in a
// sector of a drive or disk, and which sectors hold a file, read with the file systems'
// index through the machine's reader.
#ifndef TARVIN_WHERE_COMMAND_H
#define TARVIN_WHERE_COMMAND_H

#include <cstdio>

#include "command_line.h"

// Attach the DISKs read-only and print on `out` as --help says. Exit status: 0 when a
// file owns the sector (--where) or the file was found (--file); 1 when none does or
// it was not; 2 after one line on `err` for a disk that cannot be attached, a device
// the machine does not have, a sector past its end or a medium that fails.
int RunWhere(const CommandLine &line, std::FILE *out, std::FILE *err);
int RunFileRuns(const CommandLine &line, std::FILE *out, std::FILE *err);

#endif
