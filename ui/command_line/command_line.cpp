// SPDX-License-Identifier: Apache-2.0
#include "command_line.h"

#include <cctype>
#include <cstring>

#include "device_text.h"
#include "machine.h"
#include "machine_format_names.h"
#include "range_arguments.h"

namespace {

// The text PrintUsage writes. Nothing ties it to the parser below, so an option added to
// ParseCommandLine (or to the range commands that ParseRangeCommand handles) needs its line here
// too.
constexpr const char kUsage[] =
    "Usage: tarvin [--read-only] [--sector-size N] [[--format F] DISK...]\n"
    "       tarvin [--read-only] --system\n"
    "       tarvin --list [--read-only] [--sector-size N] [[--format F] DISK...]\n"
    "       tarvin --list [--read-only] --system\n"
    "       tarvin --history [DISK...]\n"
    "       tarvin --undo N [--force]\n"
    "       tarvin --find PATTERN [--hex | --utf16] [--ignore-case] [--in DEVICE]\n"
    "              [--from SECTOR] [--backward] [--max N] [--read-only]\n"
    "              [--sector-size N] [[--format F] DISK...]\n"
    "       tarvin --landmarks [--sector-size N] [[--format F] DISK...]\n"
    "       tarvin --where [--in DEVICE] SECTOR [--sector-size N] [[--format F] DISK...]\n"
    "       tarvin --file DEVICE:PATH [--sector-size N] [[--format F] DISK...]\n"
    "\n"
    "A sector editor for hard disks, disk images and USB sticks. Each DISK (an image\n"
    "file or a block device) becomes a physical disk with its partitions as logical\n"
    "drives; a FAT volume without a partition table becomes a single logical drive,\n"
    "and anything else (blank, damaged, another system's) a disk without drives.\n"
    "Without DISK the built-in demo machine is used.\n"
    "\n"
    "A block device you may not open yourself is opened by the system's disk service\n"
    "(UDisks2), after the desktop's permission prompt has asked you; --list never\n"
    "waits for that prompt.\n"
    "\n"
    "A DISK may also be a qcow2, VMDK, VDI, VHD or VHDX image (served through\n"
    "qemu-nbd, package qemu-utils) or an NBD URI: nbd://host[:port][/export],\n"
    "nbds://... (TLS), nbd+unix:///export?socket=PATH. The format is told by the\n"
    "content, a VMDK descriptor only in a file named *.vmdk; --format says it.\n"
    "\n"
    "Before any write reaches a disk, the old contents of its sectors go to the\n"
    "journal, so every write can be undone.\n"
    "\n"
    "Options:\n"
    "  --read-only          attach the disks (or the demo machine) read-only: every\n"
    "                       write is refused\n"
    "  --sector-size N      the DISK images have N-byte sectors, 512 or 4096 (as on\n"
    "                       the disk they were copied from); block devices say\n"
    "                       their own\n"
    "  --format F           the DISKs after it (up to the next --format) are in\n"
    "                       format F: raw, qcow2, vmdk, vdi, vpc (VHD) or vhdx,\n"
    "                       whatever their content or name says; block devices\n"
    "                       and NBD URIs take raw only\n"
    "  --system             attach this machine's whole disks (in a stable order);\n"
    "                       with --read-only, never ask for write access\n"
    "  --list               print the drives and disks the given disks make, then exit;\n"
    "                       with --system, also each disk's model and serial\n"
    "  --history            list the journal's entries, newest first (of the given\n"
    "                       disks only, if any), and whether each disk still holds\n"
    "                       what that write left, then exit\n"
    "  --undo N             write the old contents of journal entry N back, then exit;\n"
    "                       refused when the disk is not the one written, or when its\n"
    "                       sectors changed since\n"
    "  --force              with --undo: write them back over later changes too\n"
    "  --find PATTERN       print where PATTERN lies on a drive or disk, one line per\n"
    "                       hit: DEVICE SECTOR OFFSET (512-byte sectors from the\n"
    "                       device's start, the byte in that sector 0-511), then\n"
    "                       exit; the DISKs are attached read-only. PATTERN is text\n"
    "                       in code page 437\n"
    "  --hex                with --find: PATTERN is hex bytes, ?? for any byte\n"
    "  --utf16              with --find: PATTERN is text in UTF-16LE\n"
    "  --ignore-case        with --find: the letters A-Z and the umlauts of text\n"
    "                       match in either case\n"
    "  --in DEVICE          with --find: search drive C: or disk 1: as --list names\n"
    "                       them (default: 1:, the first DISK)\n"
    "  --from SECTOR        with --find: hits from SECTOR on (default 0); backward,\n"
    "                       hits that start in SECTOR or before it\n"
    "  --backward           with --find: from the end (or SECTOR) towards the start\n"
    "  --max N              with --find: stop after N hits (default: every hit)\n"
    "  --export DEVICE FIRST COUNT FILE\n"
    "                       copy COUNT sectors (all: to the end) of DEVICE from\n"
    "                       sector FIRST to FILE; sectors that cannot be read are\n"
    "                       written as zeros and listed in FILE.map (GNU ddrescue's\n"
    "                       mapfile, in DEVICE's byte positions)\n"
    "  --import FILE DEVICE FIRST\n"
    "                       write FILE (whole 512-byte sectors) to DEVICE from\n"
    "                       sector FIRST as one journal entry, after asking on the\n"
    "                       terminal; --undo puts the old sectors back\n"
    "  --yes                with --import: do not ask (needed without a terminal)\n"
    "  --compare DEVICE OTHER [FIRST COUNT]\n"
    "                       print FIRST COUNT for each run of sectors in which\n"
    "                       DEVICE differs from OTHER (a device, or a file whose\n"
    "                       first sector stands for FIRST); default: all of both\n"
    "  --landmarks          print where the partition tables and file-system\n"
    "                       structures lie, one NAME DEVICE SECTOR a line (the MBR,\n"
    "                       EBRs, GPT and its backup on the disk; boot sectors,\n"
    "                       FATs, root directory, FSInfo, MFT, superblock on each\n"
    "                       drive, or on the disk for a volume that makes no drive),\n"
    "                       then exit; the DISKs are attached read-only\n"
    "  --where SECTOR       print what lies in SECTOR of a drive or disk (--in, as\n"
    "                       with --find), then exit: 'partition NAME FIRST COUNT\n"
    "                       TYPE' (or 'partition none'), 'filesystem NAME',\n"
    "                       'area NAME' (boot sector, FAT 1, MFT, inode table,\n"
    "                       journal, data, unallocated, slack, ...), then one line\n"
    "                       per owner: 'owner KIND INODE OFFSET PATH', KIND data,\n"
    "                       slack, attribute, metadata or entry, OFFSET the byte in\n"
    "                       the file (data, slack, attribute) or in the sector\n"
    "                       (metadata, entry); ' (deleted)' ends a deleted one.\n"
    "                       The file system is read once, with a progress line\n"
    "  --file DEVICE:PATH   print the sectors that hold the data of the file at PATH\n"
    "                       on drive C: or disk 1: (on a disk, its first partition\n"
    "                       that has PATH), one run a line: FIRST COUNT, in the\n"
    "                       device's sectors, then exit\n"
    "  --help               show this help and exit\n"
    "  --version            show the version and exit\n"
    "\n"
    "Journal options:\n"
    "  --journal DIR        keep the journal in DIR (default:\n"
    "                       $XDG_STATE_HOME/tarvin/journal, ~/.local/state/tarvin/journal)\n"
    "  --journal-limit MiB  keep the newest entries up to MiB mebibytes (default 256)\n"
    "  --no-journal         keep no journal: a write then cannot be undone, and\n"
    "                       one that goes wrong destroys the old sectors for good\n"
    "\n"
    "Exit status: 0 on success, 1 when the program cannot start, the journal cannot\n"
    "be read or an undo is refused or fails, 2 for a wrong command line or a disk\n"
    "that cannot be attached (also when the system refused access to it).\n"
    "--find exits 0 when it found PATTERN, 1 when not, 2 for a wrong command line,\n"
    "a disk that cannot be attached or a medium that fails during the search.\n"
    "--export, --import and --compare exit 0 when done, 1 when --compare found\n"
    "differences, --export met unreadable sectors or a run was stopped (Ctrl-C), 2\n"
    "for a wrong command line or what was refused or failed.\n"
    "--landmarks exits 0 when it found any, 1 when none, 2 for a wrong command line\n"
    "or a disk that cannot be attached.\n"
    "--where exits 0 when a file or directory owns the sector, 1 when none does,\n"
    "--file 0 when it found the file, 1 when not; both 2 for a wrong command line,\n"
    "a disk that cannot be attached or a sector past the device's end.\n";

// Looks the name up in kMachineFormatNames by exact, case-sensitive match and stores that entry's
// flag. A null text matches no entry. On failure *flag keeps its value, but the caller reports an
// error then anyway.
bool ParseFormat(const char *text, uint32_t *flag)
{
    for (const MachineFormatName &format : kMachineFormatNames)
        if (text && std::strcmp(text, format.name) == 0) {
            *flag = format.flag;
            return true;
        }
    return false;
}

// The journal holds at most what 64-bit byte counts can say.
constexpr uint64_t kLargestLimitMiB = uint64_t(1) << 40;

// A whole decimal number within `largest`, digits only; 0 too.
bool ParseNumber(const char *text, uint64_t largest, uint64_t *value)
{
    // A null or empty text is no number. Leading zeros pass, while a sign, spaces or any other
    // character make the whole text invalid.
    if (!text || !*text)
        return false;
    uint64_t result = 0;
    for (const char *p = text; *p; ++p) {
        if (*p < '0' || *p > '9')
            return false;
        const uint64_t digit = uint64_t(*p - '0');
        // This tests result * 10 + digit <= largest without overflowing. For largest = UINT64_MAX,
        // result 1844674407370955161 passes with digit 5 ((max - 5) / 10 is 1844674407370955161),
        // giving the maximum itself. With digit 6, (max - 6) / 10 is 1844674407370955160 and the
        // digit is refused.
        if (result > (largest - digit) / 10)
            return false;
        result = result * 10 + digit;
    }
    *value = result;
    return true;
}

// A whole positive decimal number within `largest`, digits only.
bool ParseCount(const char *text, uint64_t largest, uint64_t *value)
{
    // "0" is refused as a count, although *value has already been set to 0 by then.
    return ParseNumber(text, largest, value) && *value != 0;
}

// The choice rests on find.asked, which the pre-scan in ParseCommandLine sets for any --find on
// the line. So every clash on a line that holds --find gets the first message, wherever --find
// stands.
std::string ActionClash(const CommandLine &line)
{
    return line.find.asked ? "--find excludes --list, --history and --undo"
                           : "--list, --history, --undo, --landmarks, --where and --file exclude each other";
}

// Takes the line by value and returns it marked Invalid with the message, keeping whatever was
// parsed before the error.
CommandLine Invalid(CommandLine line, const std::string &error)
{
    line.action = CommandAction::Invalid;
    line.error = error;
    return line;
}

// Run may become any action, and the same action may be set again (--list --list). Any other
// change is refused: after --list, --history returns false and the line stays List.
bool SetAction(CommandLine *line, CommandAction action)
{
    if (line->action != CommandAction::Run && line->action != action)
        return false;
    line->action = action;
    return true;
}

// Combinations that cannot mean anything, once every argument is known.
CommandLine Checked(CommandLine line, bool journalGiven, bool findOptionGiven, bool inGiven)
{
    // --in is counted both after --where's own "--in" and as a standalone option, and it is
    // accepted with --where even where no --find was given.
    if (inGiven && !line.find.asked && line.action != CommandAction::Where)
        return Invalid(line, "--in goes with --find or --where only");
    // --in is not among these options: it is tracked by inGiven, because --where takes it too.
    if (findOptionGiven && !line.find.asked)
        return Invalid(line, "--hex, --utf16, --ignore-case, --from, --backward and --max go with --find only");
    if (line.find.hex && line.find.utf16)
        return Invalid(line, "--hex and --utf16 exclude each other");
    if (line.journalOff && journalGiven)
        return Invalid(line, "--no-journal excludes --journal and --journal-limit");
    // An empty journal directory cannot reach this check, since --journal refuses an empty value
    // while parsing.
    if (line.journalOff && (line.action == CommandAction::History || line.action == CommandAction::Undo))
        return Invalid(line, "--history and --undo need the journal, not --no-journal");
    if (line.force && line.action != CommandAction::Undo)
        return Invalid(line, "--force goes with --undo only");
    if (line.action == CommandAction::Undo && !line.disks.empty())
        return Invalid(line, "--undo takes no DISK: the journal entry names its disk");
    if (line.system && !line.disks.empty())
        return Invalid(line, "--system takes no DISK: it attaches this machine's disks");
    if (line.system && (line.action == CommandAction::History || line.action == CommandAction::Undo))
        return Invalid(line, "--system goes with running or --list only");
    if (line.action == CommandAction::Find && line.disks.empty())
        return Invalid(line, "--find needs a DISK to search");
    if (line.action == CommandAction::Landmarks && line.disks.empty())
        return Invalid(line, "--landmarks needs a DISK");
    if ((line.action == CommandAction::Where || line.action == CommandAction::FileRuns) && line.disks.empty())
        return Invalid(line, "--where and --file need a DISK to look at");
    if (line.action == CommandAction::Undo && line.readOnly)
        return Invalid(line, "--undo writes, so it excludes --read-only");
    // The checks run in this order and the first one that fails gives the message. A non-empty
    // message from RangeCombinationError likewise makes the line invalid.
    if (const std::string error = RangeCombinationError(line); !error.empty())
        return Invalid(line, error);
    return line;
}

}  // namespace

CommandLine ParseCommandLine(int argc, char **argv)
{
    CommandLine line;
    bool optionsEnded = false;
    bool journalGiven = false;
    uint32_t format = 0;
    bool formatUnused = false;  // a --format that no DISK has followed yet
    bool findOptionGiven = false;
    bool inGiven = false;
    // A pre-scan up to the first "--" records whether --find or a range command is on the line,
    // before any option is handled. Because of it, "--hex --find AB" is accepted, and ActionClash
    // already knows about a --find that comes later on the line. A --find after "--" is a DISK
    // name and is not counted.
    for (int i = 1; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        line.find.asked |= std::strcmp(argv[i], "--find") == 0;
        line.range.asked |= IsRangeCommand(argv[i]);
    }
    for (int i = 1; i < argc; ++i) {
        const char *arg = argv[i];
        // The argument after the current one, or null at the end. Options that take a value read
        // it from here and step i past it.
        const char *value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (optionsEnded || arg[0] != '-' || std::strcmp(arg, "-") == 0) {
            line.disks.emplace_back(arg);
            // A format is stored for every disk, so diskFormats stays parallel to disks. The last
            // --format given stays in force for all later disks, and 0 is stored before any
            // --format.
            line.diskFormats.push_back(format);
            formatUnused = false;
        } else if (std::strcmp(arg, "--") == 0) {
            optionsEnded = true;
        } else if (std::strcmp(arg, "--read-only") == 0) {
            line.readOnly = true;
        } else if (std::strcmp(arg, "--system") == 0) {
            line.system = true;
        } else if (std::strcmp(arg, "--sector-size") == 0) {
            // Only the exact strings "512" and "4096" pass. With just those two possible, the
            // first character is enough to choose between them.
            if (!value || (std::strcmp(value, "512") != 0 && std::strcmp(value, "4096") != 0))
                return Invalid(line, "--sector-size takes 512 or 4096");
            line.sectorSize = value[0] == '5' ? 512 : 4096;
            ++i;
        } else if (std::strcmp(arg, "--format") == 0) {
            if (!ParseFormat(value, &format))
                return Invalid(line, "--format takes raw, qcow2, vmdk, vdi, vpc or vhdx");
            // The flag stays set until a DISK follows; a --format with no disk after it is refused
            // once the loop ends.
            formatUnused = true;
            ++i;
        } else if (std::strcmp(arg, "--list") == 0 || std::strcmp(arg, "--history") == 0) {
            // "--list" and "--history" differ at their third character, which picks the action.
            const CommandAction action = arg[2] == 'l' ? CommandAction::List : CommandAction::History;
            if (!SetAction(&line, action))
                return Invalid(line, ActionClash(line));
        } else if (std::strcmp(arg, "--undo") == 0) {
            if (!SetAction(&line, CommandAction::Undo))
                return Invalid(line, ActionClash(line));
            // The entry number must be 1 or more. It need not exist in the journal, since nothing
            // reads the journal here.
            if (!ParseCount(value, UINT64_MAX, &line.undoEntry))
                return Invalid(line, "--undo needs a journal entry number (1, 2, ...)");
            ++i;
        } else if (std::strcmp(arg, "--find") == 0) {
            if (!SetAction(&line, CommandAction::Find))
                return Invalid(line, "--find excludes --list, --history and --undo");
            // Only a --find at the very end lacks a pattern. Any next argument is taken as the
            // pattern, even one that looks like an option: "--find --hex" searches for the text
            // "--hex".
            if (!value)
                return Invalid(line, "--find needs a PATTERN");
            line.find.pattern = value;
            ++i;
        } else if (std::strcmp(arg, "--landmarks") == 0) {
            if (!SetAction(&line, CommandAction::Landmarks))
                return Invalid(line, ActionClash(line));
        } else if (std::strcmp(arg, "--where") == 0) {
            if (!SetAction(&line, CommandAction::Where))
                return Invalid(line, ActionClash(line));
            // "--where --in C: SECTOR" as the synopsis writes it; --in elsewhere works too.
            if (value && std::strcmp(value, "--in") == 0) {
                if (!MachineDeviceName(i + 2 < argc ? argv[i + 2] : nullptr, &line.find.device))
                    return Invalid(line, "--in takes a drive letter such as C: or a disk number such as 1:");
                inGiven = true;
                i += 2;
                value = i + 1 < argc ? argv[i + 1] : nullptr;
            }
            // Sector 0 is valid here, unlike with the counts.
            if (!ParseNumber(value, UINT64_MAX, &line.where.sector))
                return Invalid(line, "--where needs a sector number (0, 1, ...)");
            ++i;
        } else if (std::strcmp(arg, "--file") == 0) {
            if (!SetAction(&line, CommandAction::FileRuns))
                return Invalid(line, ActionClash(line));
            const char *colon = value ? std::strchr(value, ':') : nullptr;
            // Splits at the first colon. The device part keeps the colon, and the path is the
            // rest: "C:/DOCS/README.TXT" gives device "C:" and path "/DOCS/README.TXT". A bare
            // "C:" is refused for its empty path.
            if (!colon || colon[1] == '\0' ||
                !MachineDeviceName(std::string(value, colon + 1).c_str(), &line.where.fileDevice))
                return Invalid(line, "--file needs DEVICE:PATH, such as C:/DOCS/README.TXT");
            line.where.filePath = colon + 1;
            ++i;
        } else if (std::strcmp(arg, "--hex") == 0 || std::strcmp(arg, "--utf16") == 0) {
            (arg[2] == 'h' ? line.find.hex : line.find.utf16) = true;
            findOptionGiven = true;
        } else if (std::strcmp(arg, "--ignore-case") == 0) {
            line.find.ignoreCase = true;
            findOptionGiven = true;
        } else if (std::strcmp(arg, "--backward") == 0) {
            line.find.backward = true;
            findOptionGiven = true;
        } else if (std::strcmp(arg, "--in") == 0) {
            if (!MachineDeviceName(value, &line.find.device))
                return Invalid(line, "--in takes a drive letter such as C: or a disk number such as 1:");
            inGiven = true;
            ++i;
        } else if (std::strcmp(arg, "--from") == 0) {
            if (!ParseNumber(value, UINT64_MAX, &line.find.fromSector))
                return Invalid(line, "--from needs a sector number (0, 1, ...)");
            // fromGiven tells an explicit --from 0 apart from the default, because 0 is a valid
            // sector too.
            line.find.fromGiven = true;
            findOptionGiven = true;
            ++i;
        } else if (std::strcmp(arg, "--max") == 0) {
            // --max 0 is refused. Leaving --max out means every hit, as the help says.
            if (!ParseCount(value, UINT64_MAX, &line.find.maxHits))
                return Invalid(line, "--max needs a number of hits (1, 2, ...)");
            findOptionGiven = true;
            ++i;
        } else if (IsRangeCommand(arg)) {
            CommandAction action = CommandAction::Run;
            std::string error;
            // The range parser gets i by pointer, so the loop goes on after whatever it used. It
            // hands back its action, which SetAction then checks against any action already
            // chosen.
            if (!ParseRangeCommand(argc, argv, &i, &line, &action, &error))
                return Invalid(line, error);
            if (!SetAction(&line, action))
                return Invalid(line,
                               "--export, --import, --compare, --find, --list, --history and --undo exclude each other");
        } else if (std::strcmp(arg, "--yes") == 0) {
            // --yes and --force only set flags here. For --force, Checked refuses it without
            // --undo.
            line.range.yes = true;
        } else if (std::strcmp(arg, "--force") == 0) {
            line.force = true;
        } else if (std::strcmp(arg, "--journal") == 0) {
            // A missing or empty folder is refused. The folder itself is not checked for existence
            // here.
            if (!value || !*value)
                return Invalid(line, "--journal needs a folder");
            line.journalDir = value;
            journalGiven = true;
            ++i;
        } else if (std::strcmp(arg, "--journal-limit") == 0) {
            // The limit must lie between 1 and 2^40 MiB.
            if (!ParseCount(value, kLargestLimitMiB, &line.journalLimitMiB))
                return Invalid(line, "--journal-limit needs a size in MiB (1, 2, ...)");
            journalGiven = true;
            ++i;
        } else if (std::strcmp(arg, "--no-journal") == 0) {
            line.journalOff = true;
        } else if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
            // Returns before Checked, so no combination is checked and no later argument is read:
            // "--help --bogus" prints the help, while "--bogus --help" is an error.
            line.action = CommandAction::Help;
            return line;
        } else if (std::strcmp(arg, "--version") == 0) {
            line.action = CommandAction::Version;
            return line;
        } else {
            return Invalid(line, std::string("unrecognised option '") + arg + "'");
        }
    }
    // Catches a trailing --format, such as "tarvin disk.img --format qcow2".
    if (formatUnused)
        return Invalid(line, "--format says the format of the DISKs after it, and none follows");
    // The combination checks run only now, because they depend on every argument, wherever it
    // stands on the line.
    return Checked(line, journalGiven, findOptionGiven, inGiven);
}

void PrintUsage(std::FILE *out)
{
    // Writes the usage text unchanged to the given stream.
    std::fputs(kUsage, out);
}

void PrintVersion(std::FILE *out)
{
    // The version string comes from the TARVIN_VERSION macro.
    std::fprintf(out, "tarvin %s\n", TARVIN_VERSION);
}
