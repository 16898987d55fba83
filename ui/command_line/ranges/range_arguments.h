// SPDX-License-Identifier: Apache-2.0
// Reading the words of --export, --import, --compare and --yes into the command line.
#ifndef TARVIN_RANGE_ARGUMENTS_H
#define TARVIN_RANGE_ARGUMENTS_H

#include <string>

#include "command_line.h"

// Whether `arg` is --export, --import or --compare.
bool IsRangeCommand(const char *arg);

// Reads the command at argv[*i] and its words into `line->range`, sets `*action` and
// moves `*i` to its last word; false with `*error` when they are wrong.
bool ParseRangeCommand(int argc, char **argv, int *i, CommandLine *line, CommandAction *action, std::string *error);

// What cannot go together once every argument is known; "" when all is well.
std::string RangeCombinationError(const CommandLine &line);

bool IsRangeAction(CommandAction action);

#endif
