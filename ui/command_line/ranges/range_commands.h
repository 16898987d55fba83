// SPDX-License-Identifier: Apache-2.0
// `tarvin --export`, `--import` and `--compare`: the machine the DISKs make, one range of
// one drive or disk, and the result on standard output.
#ifndef TARVIN_RANGE_COMMANDS_H
#define TARVIN_RANGE_COMMANDS_H

#include <cstdio>

#include "command_line.h"

// Attaches the DISKs (read-only but for --import) and runs the command. Exit status: 0;
// 1 for differences (--compare), sectors that could not be read (--export), or a run
// stopped by Ctrl-C or an import declined at the prompt; 2 after one line on `err` for
// what was refused or failed.
int RunRangeCommand(const CommandLine &line, std::FILE *in, std::FILE *out, std::FILE *err);

#endif
