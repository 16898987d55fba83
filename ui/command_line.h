// The command line: tarvin [--read-only] [DISK...], --list [DISK...], --help, --version.
#ifndef TARVIN_COMMAND_LINE_H
#define TARVIN_COMMAND_LINE_H

#include <cstdio>
#include <string>
#include <vector>

enum class CommandAction { Run, List, Help, Version, Invalid };

struct CommandLine {
    CommandAction action = CommandAction::Run;
    bool readOnly = false;
    std::vector<std::string> disks;  // in the order given
    std::string error;               // what was wrong, for CommandAction::Invalid
};

CommandLine ParseCommandLine(int argc, char **argv);
void PrintUsage(std::FILE *out);
void PrintVersion(std::FILE *out);

#endif
