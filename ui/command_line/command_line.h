// SPDX-License-Identifier: Apache-2.0
// The command line: tarvin [--read-only] [--sector-size N] [[--format F] DISK...] or --system,
// --list [DISK...], --history [DISK...], --undo N [--force], --find PATTERN [its options] DISK...,
// --export, --import, --compare (range_arguments.h), --landmarks DISK...,
// --where [--in DEVICE] SECTOR DISK..., --file DEVICE:PATH DISK..., the journal options,
// --help, --version.
#ifndef TARVIN_COMMAND_LINE_H
#define TARVIN_COMMAND_LINE_H

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "range_options.h"

enum class CommandAction {
    Run, List, History, Undo, Find, Export, Import, Compare, Landmarks, Where, FileRuns, Help, Version, Invalid
};

// --find and the options that go with it.
struct FindOptions {
    bool asked = false;       // --find was given, so its errors are one line each
    std::string pattern;      // as typed, UTF-8
    bool hex = false;         // --hex
    bool utf16 = false;       // --utf16
    bool ignoreCase = false;  // --ignore-case
    std::string device;       // --in: "C:" or "1:"; "" for the first disk
    bool fromGiven = false;
    uint64_t fromSector = 0;  // --from
    bool backward = false;    // --backward
    uint64_t maxHits = 0;     // --max; 0 for every hit
};

// --where and --file: what lies in a sector, which sectors hold a file.
struct WhereOptions {
    uint64_t sector = 0;     // --where; its device is FindOptions::device (--in)
    std::string fileDevice;  // --file DEVICE:PATH, "C:" or "1:"
    std::string filePath;
};

struct CommandLine {
    CommandAction action = CommandAction::Run;
    bool readOnly = false;
    bool system = false;             // --system: this machine's whole disks instead of DISKs
    uint32_t sectorSize = 0;         // --sector-size: 512 or 4096; 0 when not given
    std::vector<std::string> disks;  // in the order given
    std::vector<uint32_t> diskFormats;  // for each DISK, the MACHINE_FORMAT_ value of the --format before it, or 0
    bool journalOff = false;
    std::string journalDir;          // "" for the default folder
    uint64_t journalLimitMiB = 0;    // 0 for the default limit
    uint64_t undoEntry = 0;          // for CommandAction::Undo
    bool force = false;              // undo over sectors that changed since
    FindOptions find;
    RangeOptions range;
    WhereOptions where;
    std::string error;               // what was wrong, for CommandAction::Invalid
};

CommandLine ParseCommandLine(int argc, char **argv);
void PrintUsage(std::FILE *out);
void PrintVersion(std::FILE *out);

#endif
