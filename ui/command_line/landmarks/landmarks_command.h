// SPDX-License-Identifier: Apache-2.0
// `tarvin --landmarks DISK...`: where the tables and file-system structures of the
// machine the DISKs make lie, one "NAME DEVICE SECTOR" a line.
#ifndef TARVIN_LANDMARKS_COMMAND_H
#define TARVIN_LANDMARKS_COMMAND_H

#include <cstdio>

#include "command_line.h"

// Attaches the DISKs read-only and prints the landmarks on `out`. The exit status: 0
// when there is any, 1 when none, 2 after a line on `err` for a disk that cannot be
// attached.
int RunLandmarks(const CommandLine &line, std::FILE *out, std::FILE *err);

#endif
