// SPDX-License-Identifier: Apache-2.0
#include "range_arguments.h"

#include <cstring>

#include "device_text.h"

namespace {

// Null or empty text fails, and so does any sign or space, which means that "-1", "+1" and " 5"
// are rejected before they are read as numbers.
bool Digits(const char *text)
{
    if (!text || !*text)
        return false;
    for (const char *p = text; *p; ++p)
        if (*p < '0' || *p > '9')
            return false;
    return true;
}

// Before each step the code checks that result * 10 + digit still fits in 64 bits:
// "18446744073709551615" is accepted, while "18446744073709551616" fails at its last digit because
// 1844674407370955161 is greater than (UINT64_MAX - 6) / 10. On failure *value is left unchanged.
bool Number(const char *text, std::uint64_t *value)
{
    if (!Digits(text))
        return false;
    std::uint64_t result = 0;
    for (const char *p = text; *p; ++p) {
        const std::uint64_t digit = std::uint64_t(*p - '0');
        if (result > (UINT64_MAX - digit) / 10)
            return false;
        result = result * 10 + digit;
    }
    *value = result;
    return true;
}

// "C:" (any case) or a disk number "1:" to "16:"; the machine's name and --list's.
bool Device(const char *text, std::string *machineName, std::string *shown)
{
    if (!MachineDeviceName(text, machineName))
        return false;
    *shown = DeviceText((*machineName)[0]);
    return true;
}

constexpr const char kDeviceWords[] = "a drive letter such as C: or a disk number such as 1:";

// Lets every check set the message and return false in a single return statement.
bool Fail(std::string *error, const std::string &text)
{
    *error = text;
    return false;
}

// argv[*i] is --export, and its four words must all exist, so *i + 4 has to be below argc. On
// success *i ends on FILE, the last word read.
bool ParseExport(int argc, char **argv, int *i, RangeOptions *r, std::string *error)
{
    if (*i + 4 >= argc)
        return Fail(error, "--export needs DEVICE FIRST COUNT FILE");
    if (!Device(argv[*i + 1], &r->device, &r->deviceText))
        return Fail(error, std::string("--export's DEVICE is ") + kDeviceWords);
    if (!Number(argv[*i + 2], &r->first))
        return Fail(error, "--export's FIRST is a sector number (0, 1, ...)");
    // "all" is tested before Number, so it means "to the end". A count of 0 is refused, and while
    // toEnd is set, count keeps its earlier value.
    r->toEnd = std::strcmp(argv[*i + 3], "all") == 0;
    if (!r->toEnd && (!Number(argv[*i + 3], &r->count) || r->count == 0))
        return Fail(error, "--export's COUNT is a number of sectors (1, 2, ...) or all");
    r->file = argv[*i + 4];
    if (r->file.empty())
        return Fail(error, "--export's FILE is empty");
    *i += 4;
    return true;
}

// Takes three words in the order FILE DEVICE FIRST. It has no COUNT, because the file's size sets
// how many sectors are written.
bool ParseImport(int argc, char **argv, int *i, RangeOptions *r, std::string *error)
{
    if (*i + 3 >= argc)
        return Fail(error, "--import needs FILE DEVICE FIRST");
    r->file = argv[*i + 1];
    if (r->file.empty())
        return Fail(error, "--import's FILE is empty");
    if (!Device(argv[*i + 2], &r->device, &r->deviceText))
        return Fail(error, std::string("--import's DEVICE is ") + kDeviceWords);
    if (!Number(argv[*i + 3], &r->first))
        return Fail(error, "--import's FIRST is a sector number (0, 1, ...)");
    *i += 3;
    return true;
}

// FIRST COUNT are there when the two words after OTHER are numbers.
bool ParseCompare(int argc, char **argv, int *i, RangeOptions *r, std::string *error)
{
    // A word that the machine accepts as a device name is always taken as a device. Only a word it
    // rejects becomes a file path, and in that case both other and otherText hold the word as
    // given.
    if (*i + 2 >= argc)
        return Fail(error, "--compare needs DEVICE OTHER");
    if (!Device(argv[*i + 1], &r->device, &r->deviceText))
        return Fail(error, std::string("--compare's DEVICE is ") + kDeviceWords);
    const char *other = argv[*i + 2];
    r->otherIsFile = !Device(other, &r->other, &r->otherText);
    if (r->otherIsFile) {
        r->other = r->otherText = other;
        if (r->other.empty())
            return Fail(error, "--compare's OTHER is empty");
    }
    *i += 2;
    // The optional pair is taken only when both following words are all digits, so in "--compare
    // C: 1: 0 --yes" the 0 and --yes are left for the caller. Digits that overflow, or a COUNT of
    // 0, fail with a message instead of being left.
    if (*i + 2 < argc && Digits(argv[*i + 1]) && Digits(argv[*i + 2])) {
        if (!Number(argv[*i + 1], &r->first) || !Number(argv[*i + 2], &r->count) || r->count == 0)
            return Fail(error, "--compare's FIRST COUNT are a sector number and a number of sectors (1, 2, ...)");
        r->countGiven = true;
        *i += 2;
    }
    return true;
}

}  // namespace

bool IsRangeCommand(const char *arg)
{
    return std::strcmp(arg, "--export") == 0 || std::strcmp(arg, "--import") == 0 || std::strcmp(arg, "--compare") == 0;
}

bool IsRangeAction(CommandAction action)
{
    return action == CommandAction::Export || action == CommandAction::Import || action == CommandAction::Compare;
}

// Anything other than --export or --import is parsed as --compare, so the caller must first check
// `arg` with IsRangeCommand.
bool ParseRangeCommand(int argc, char **argv, int *i, CommandLine *line, CommandAction *action, std::string *error)
{
    const char *arg = argv[*i];
    RangeOptions &r = line->range;
    if (std::strcmp(arg, "--export") == 0) {
        *action = CommandAction::Export;
        return ParseExport(argc, argv, i, &r, error);
    }
    if (std::strcmp(arg, "--import") == 0) {
        *action = CommandAction::Import;
        return ParseImport(argc, argv, i, &r, error);
    }
    *action = CommandAction::Compare;
    return ParseCompare(argc, argv, i, &r, error);
}

// The --yes check comes first, so it also catches --yes given without any range command. A range
// command needs DISK words or --system, and --import cannot be combined with --read-only.
std::string RangeCombinationError(const CommandLine &line)
{
    if (line.range.yes && line.action != CommandAction::Import)
        return "--yes goes with --import only";
    if (!IsRangeAction(line.action))
        return "";
    if (line.disks.empty() && !line.system)
        return "--export, --import and --compare need a DISK";
    if (line.action == CommandAction::Import && line.readOnly)
        return "--import writes, so it excludes --read-only";
    return "";
}
