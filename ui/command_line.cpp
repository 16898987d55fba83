/*
 * Turns argv into a CommandLine in one pass. Anything that does not start with '-', a lone '-' and
 * every argument after "--" is a DISK, kept in the order given; --read-only and --list set their
 * fields. --help, --version or an unknown option end the pass at once, so nothing after them is
 * looked at. The two print functions write the usage text and the version line to the given
 * stream.
 */
#include "command_line.h"

#include <cstring>

namespace {

constexpr const char kUsage[] =
    "Usage: tarvin [--read-only] [DISK...]\n"
    "       tarvin --list [--read-only] [DISK...]\n"
    "\n"
    "A sector editor for hard disks, disk images and USB sticks. Each DISK (an image\n"
    "file or a block device) becomes a physical disk with its partitions as logical\n"
    "drives, or, without a partition table, a single logical drive. Without DISK the\n"
    "built-in demo machine is used.\n"
    "\n"
    "Options:\n"
    "  --read-only  attach the disks read-only: every write is refused\n"
    "  --list       print the drives and disks the given disks make, then exit\n"
    "  --help       show this help and exit\n"
    "  --version    show the version and exit\n"
    "\n"
    "Exit status: 0 on success, 1 when the program cannot start, 2 for a wrong\n"
    "command line or a disk that cannot be attached.\n";

}  // namespace

CommandLine ParseCommandLine(int argc, char **argv)
{
    CommandLine line;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const char *arg = argv[i];
        if (optionsEnded || arg[0] != '-' || std::strcmp(arg, "-") == 0) {
            line.disks.emplace_back(arg);
        } else if (std::strcmp(arg, "--") == 0) {
            optionsEnded = true;
        } else if (std::strcmp(arg, "--read-only") == 0) {
            line.readOnly = true;
        } else if (std::strcmp(arg, "--list") == 0) {
            // Only a Run action becomes List, so a second --list leaves List as it is.
            if (line.action == CommandAction::Run)
                line.action = CommandAction::List;
        } else if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
            line.action = CommandAction::Help;
            return line;
        } else if (std::strcmp(arg, "--version") == 0) {
            line.action = CommandAction::Version;
            return line;
        } else {
            line.action = CommandAction::Invalid;
            // The message quotes the option exactly as typed; printing it and the exit status are
            // left to the caller.
            line.error = std::string("unrecognised option '") + arg + "'";
            return line;
        }
    }
    return line;
}

void PrintUsage(std::FILE *out)
{
    std::fputs(kUsage, out);
}

void PrintVersion(std::FILE *out)
{
    // The version string comes from the TARVIN_VERSION macro.
    std::fprintf(out, "tarvin %s\n", TARVIN_VERSION);
}
