// SPDX-License-Identifier: Apache-2.0
#include "journal_commands.h"

#include <array>
#include <ctime>

#include "aligned_table.h"
#include "machine.h"
#include "machine_journal.h"
#include "terminal_text.h"

namespace {

// Bytes in a MiB, for --journal-limit.
constexpr uint64_t kMiB = uint64_t(1) << 20;
// The header row in PrintHistory and each row from CollectRow must have this many cells.
constexpr size_t kColumns = 8;
using Row = std::array<std::string, kColumns>;

// Any state not named here prints as "missing".
const char *StateWord(uint32_t state)
{
    switch (state) {
    case MACHINE_JOURNAL_WRITTEN: return "written";
    case MACHINE_JOURNAL_OLD: return "old";
    case MACHINE_JOURNAL_CHANGED: return "changed";
    default: return "missing";
    }
}

// "?" stays when localtime_r fails, so a time that cannot be converted prints as "?".
std::string LocalTime(int64_t seconds)
{
    const std::time_t time = std::time_t(seconds);
    struct tm local = {};
    char text[32] = "?";
    if (localtime_r(&time, &local))
        std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

// The drive or disk as the user addressed it ("C:", "1:") and its sector there, beside the
// sector on the disk; "-" where the entry names neither (an older entry).
int CollectRow(const MachineJournalEntry *entry, void *context)
{
    // A device of 0 means the entry names no device.
    const bool addressed = entry->device != 0;
    static_cast<std::vector<Row> *>(context)->push_back(
        Row{std::to_string(entry->number), LocalTime(entry->time), entry->path,
            addressed ? std::string(1, entry->device) + ":" : "-",
            addressed ? std::to_string(entry->deviceSector) : "-", std::to_string(entry->firstSector),
            std::to_string(entry->sectorCount), StateWord(entry->state)});
    return 0;
}

// "1063, 1065-1070" from sorted sectors.
std::string SectorRanges(const uint64_t *sectors, size_t count)
{
    std::string text;
    // A run grows while each next sector is one more: 1063, 1065, 1066, 1067 gives "1063,
    // 1065-1067"; a run of one has no dash.
    for (size_t i = 0; i < count;) {
        size_t last = i;
        while (last + 1 < count && sectors[last + 1] == sectors[last] + 1)
            ++last;
        // Appended piece by piece: a literal put before a temporary string makes g++ 12
        // warn of an overlapping copy at -O3 that cannot happen.
        if (!text.empty())
            text += ", ";
        text += std::to_string(sectors[i]);
        if (last > i) {
            text += '-';
            text += std::to_string(sectors[last]);
        }
        // Moves past the run just written.
        i = last + 1;
    }
    return text;
}

std::string ChangedSectors(const MachineJournalUndoReport &report)
{
    // The report lists at most MACHINE_UNDO_LISTED_SECTORS sectors; the changes beyond those are
    // only counted, as "and N more".
    const size_t listed = size_t(std::min<uint64_t>(report.changedCount, MACHINE_UNDO_LISTED_SECTORS));
    std::string text = SectorRanges(report.changedSectors, listed);
    if (report.changedCount > listed)
        text += " and " + std::to_string(report.changedCount - listed) + " more";
    return text;
}

// The one line for a journal folder that cannot be trusted, naming it.
void PrintUnsafeFolder(std::FILE *err)
{
    // Stays "" when MachineJournalCheckFolder writes no name; the name goes through TerminalText
    // before it is printed.
    char folder[4096] = "";
    MachineJournalCheckFolder(folder, sizeof folder);
    std::fprintf(err,
                 "tarvin: the journal folder %s is another user's, others may write in it, or it holds a link or "
                 "file it did not make: no write goes through it (--journal DIR names another, --no-journal writes "
                 "without one)\n",
                 TerminalText(folder).c_str());
}

int CollectDamage(const MachineJournalDamage *damage, void *context)
{
    // The segment name goes through TerminalText before it is printed.
    std::string line = "tarvin: the journal is damaged: " + TerminalText(damage->segment) + " bytes " +
                       std::to_string(damage->from) + "-" + std::to_string(damage->to) + " hold no intact record";
    // A number of 0 means the stretch belongs to no entry, and the note is left out.
    line += damage->number ? " (entry " + std::to_string(damage->number) + ", which cannot be undone)" : "";
    static_cast<std::vector<std::string> *>(context)->push_back(line + "; the entries around it are listed\n");
    return 0;
}

}  // namespace

void ApplyJournalOptions(const CommandLine &line)
{
    // An empty folder keeps the default one, so --journal-limit alone changes the limit.
    MachineJournalConfigure(line.journalOff ? nullptr : line.journalDir.c_str(), line.journalLimitMiB * kMiB);
    // Only before the windows start; --history and --undo name the folder themselves when they
    // meet it.
    if (line.action == CommandAction::Run && MachineJournalCheckFolder(nullptr, 0) == MACHINE_JOURNAL_ERROR_UNSAFE_FOLDER)
        PrintUnsafeFolder(stderr);
}

int PrintHistory(const std::vector<std::string> &disks, std::FILE *out, std::FILE *err)
{
    // The pointers stay valid while `disks` lives, which covers the visit.
    std::vector<const char *> paths;
    for (const std::string &disk : disks)
        paths.push_back(disk.c_str());
    // The header is the first row so that PrintAlignedTable aligns it with the entries.
    std::vector<Row> rows = {Row{"ENTRY", "TIME", "MEDIUM", "DEVICE", "SECTOR", "DISK SECTOR", "COUNT", "HOLDS"}};
    const uint32_t code = MachineJournalVisit(paths.data(), uint32_t(paths.size()), CollectRow, &rows);
    // An unsafe folder gets its own line naming the folder rather than the error code.
    if (code == MACHINE_JOURNAL_ERROR_UNSAFE_FOLDER) {
        PrintUnsafeFolder(err);
        return 1;
    }
    if (code != 0) {
        std::fprintf(err, "tarvin: cannot read the journal (error %u: %s)\n", code, MachineAttachErrorText(code));
        return 1;
    }
    PrintAlignedTable(out, rows);
    // Damage is reported after the table and makes the status 1 although the table was printed.
    std::vector<std::string> damage;
    MachineJournalVisitDamage(CollectDamage, &damage);
    for (const std::string &line : damage)
        std::fputs(line.c_str(), err);
    return damage.empty() ? 0 : 1;
}

int UndoJournalEntry(uint64_t number, bool force, std::FILE *out, std::FILE *err)
{
    MachineJournalUndoReport report = {};
    // With --force the changed sectors are written over and listed in the success line.
    const uint32_t outcome = MachineJournalUndo(number, force ? MACHINE_UNDO_FORCE : 0, &report);
    const unsigned long long n = number;
    switch (outcome) {
    case MACHINE_UNDO_DONE:
        std::fprintf(out, "tarvin: entry %llu undone: its sectors hold their old contents again", n);
        if (report.changedCount != 0)
            std::fprintf(out, " (over later changes to sectors %s)", ChangedSectors(report).c_str());
        std::fputs("\n", out);
        return 0;
    case MACHINE_UNDO_NO_ENTRY:
        std::fprintf(err, "tarvin: the journal has no entry %llu\n", n);
        return 1;
    case MACHINE_UNDO_MISSING:
        std::fprintf(err, "tarvin: cannot undo entry %llu: its disk cannot be opened (error %u: %s)\n", n,
                     report.errorCode, MachineAttachErrorText(report.errorCode));
        return 1;
    case MACHINE_UNDO_OTHER_MEDIUM:
        std::fprintf(err, "tarvin: cannot undo entry %llu: its path names another disk or file now\n", n);
        return 1;
    case MACHINE_UNDO_UNSEEN_EXPORT:
        std::fprintf(err,
                     "tarvin: cannot undo entry %llu: the export at its URI holds a sector 0 the journal never saw "
                     "there, so it may be another export; --force writes to it anyway\n",
                     n);
        return 1;
    case MACHINE_UNDO_CHANGED:
        std::fprintf(err,
                     "tarvin: cannot undo entry %llu: sectors %s changed since that write; --force writes the old "
                     "contents over them\n",
                     n, ChangedSectors(report).c_str());
        return 1;
    default:
        // Other outcomes carry their reason in errorCode; an unsafe folder is named like
        // everywhere else.
        if (report.errorCode == MACHINE_JOURNAL_ERROR_UNSAFE_FOLDER) {
            PrintUnsafeFolder(err);
            return 1;
        }
        std::fprintf(err, "tarvin: cannot undo entry %llu (error %u: %s)\n", n, report.errorCode,
                     MachineAttachErrorText(report.errorCode));
        return 1;
    }
}
