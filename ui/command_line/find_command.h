// SPDX-License-Identifier: Apache-2.0
// `tarvin --find PATTERN DISK...`: where a pattern lies on one drive or disk of the
// machine the DISKs make, read through the machine's reader.
#ifndef TARVIN_FIND_COMMAND_H
#define TARVIN_FIND_COMMAND_H

#include <cstdio>

#include "command_line.h"

// Attaches the DISKs read-only and prints "DEVICE SECTOR OFFSET" on `out` for each hit,
// in the search's order. The exit status: 0 when found, 1 when not, 2 after one line
// on `err` for a pattern that cannot be searched for, a disk that cannot be attached,
// a device the machine does not have, --from past its end or a medium that fails.
int RunFind(const CommandLine &line, std::FILE *out, std::FILE *err);

#endif
