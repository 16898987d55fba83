// SPDX-License-Identifier: Apache-2.0
#include "range_commands.h"

#include <atomic>
#include <csignal>
#include <cstring>
#include <string>
#include <unistd.h>

#include "progress_line.h"
#include "machine.h"
#include "machine_setup.h"
#include "range_compare.h"
#include "range_export.h"
#include "range_import.h"
#include "system_disk_attach.h"
#include "terminal_text.h"

namespace {

// These three statuses are the ones RunRangeCommand's header lists: done, incomplete or declined,
// and refused or failed.
constexpr int kExitOk = 0;
constexpr int kExitIncomplete = 1;
constexpr int kExitRefused = 2;

using sectorrange::RangeEnd;

// Set only by OnInterrupt and read by each run through RunControl::cancel. Every InterruptStopsRun
// clears it first, so a flag left over from an earlier run does not stop the next one at once.
std::atomic<bool> interrupted{false};

// Uses C linkage because it is installed through sigaction as a C signal handler.
extern "C" void OnInterrupt(int) { interrupted.store(true); }

// Ctrl-C ends a run at its next block instead of the program, so an export still writes
// its map; the second one goes to the handler that was there before.
class InterruptStopsRun {
public:
    // SA_RESETHAND makes this handler catch only the first SIGINT. The action that was in place
    // before is kept in previous_ for the destructor to restore.
    InterruptStopsRun()
    {
        interrupted.store(false);
        struct sigaction action {};
        action.sa_handler = OnInterrupt;
        action.sa_flags = SA_RESETHAND;
        sigemptyset(&action.sa_mask);
        sigaction(SIGINT, &action, &previous_);
    }
    // The previous SIGINT action is restored on every return from RunRangeCommand, whichever
    // command ran and however it ended.
    ~InterruptStopsRun() { sigaction(SIGINT, &previous_, nullptr); }
    InterruptStopsRun(const InterruptStopsRun &) = delete;
    InterruptStopsRun &operator=(const InterruptStopsRun &) = delete;

private:
    struct sigaction previous_ {};
};

// Matches %llu on every platform, including those where std::uint64_t is unsigned long.
unsigned long long Ull(std::uint64_t value) { return static_cast<unsigned long long>(value); }

// TerminalText is applied to the text, and the function returns kExitRefused so that callers can
// write "return Refuse(...)".
int Refuse(std::FILE *err, const std::string &text)
{
    std::fprintf(err, "tarvin: %s\n", TerminalText(text).c_str());
    return kExitRefused;
}

int Problem(std::FILE *err, const sectorrange::RangeOutcome &outcome, const RangeOptions &r, const std::string &file)
{
    return Refuse(err, sectorrange::ProblemText(outcome, r.deviceText, file));
}

// The progress callback holds a reference to `progress`, so the returned control must not outlive
// that ProgressLine; each command keeps both in one scope.
sectorrange::RunControl Control(ProgressLine &progress)
{
    sectorrange::RunControl control;
    control.cancel = &interrupted;
    control.progress = [&progress](const sectorrange::RangeProgress &p) {
        progress.ShowSectors(p.sectorsDone, p.sectorsTotal, p.bytesPerSecond);
    };
    return control;
}

// The progress line is cleared before any output. A refusal returns before the counts are printed,
// but a failed or cancelled export still prints its counts and, if one was written, the map path.
// After that the statuses are: failed 2, cancelled 1, any unreadable sector 1, otherwise 0.
int Export(const RangeOptions &r, std::FILE *out, std::FILE *err)
{
    const sectorrange::ExportRequest request{r.device, r.first, r.count, r.toEnd, r.file};
    ProgressLine progress(err);
    const sectorrange::ExportResult result = sectorrange::ExportRange(request, Control(progress));
    progress.Clear();
    const sectorrange::RangeOutcome &outcome = result.outcome;
    if (outcome.end == RangeEnd::Refused)
        return Problem(err, outcome, r, r.file);
    std::fprintf(out, "%llu sectors copied, %llu unreadable\n", Ull(outcome.sectorsDone),
                 Ull(result.unreadableSectors));
    if (result.mapWritten)
        std::fprintf(err, "tarvin: %s lists the sectors still missing (GNU ddrescue's mapfile)\n",
                     TerminalText(sectorrange::MapPathOf(r.file)).c_str());
    if (outcome.end == RangeEnd::Failed)
        return Problem(err, outcome, r, r.file);
    if (outcome.end == RangeEnd::Cancelled) {
        std::fputs("tarvin: the export was stopped\n", err);
        return kExitIncomplete;
    }
    return result.unreadableSectors == 0 ? kExitOk : kExitIncomplete;
}

// On a terminal the user says yes; elsewhere only --yes does.
bool Confirmed(const RangeOptions &r, std::uint64_t count, std::FILE *in, std::FILE *err, int *status)
{
    if (r.yes)
        return true;
    if (isatty(fileno(in)) != 1) {
        *status = Refuse(err, "--import asks before it writes: give --yes where no terminal can answer");
        return false;
    }
    std::fprintf(err, "Write %llu sectors of %s to %s from sector %llu? [y/N] ", Ull(count),
                 TerminalText(r.file).c_str(), r.deviceText.c_str(), Ull(r.first));
    std::fflush(err);
    char answer[16] = {};
    const bool yes = std::fgets(answer, sizeof answer, in) && (std::strcmp(answer, "y\n") == 0 ||
                                                               std::strcmp(answer, "yes\n") == 0);
    if (!yes) {
        std::fputs("tarvin: nothing was written\n", err);
        *status = kExitIncomplete;
    }
    return yes;
}

// The import is planned before asking, so a problem with the file or range is reported without a
// prompt, and the plan's count is the number the prompt shows.
int Import(const RangeOptions &r, std::FILE *in, std::FILE *out, std::FILE *err)
{
    const sectorrange::ImportRequest request{r.file, r.device, r.first};
    const sectorrange::ImportPlan plan = sectorrange::PlanImport(request);
    if (plan.outcome.end != RangeEnd::Done)
        return Problem(err, plan.outcome, r, r.file);
    int status = kExitOk;
    if (!Confirmed(r, plan.count, in, err, &status))
        return status;
    ProgressLine progress(err);
    const sectorrange::RangeOutcome outcome = sectorrange::ImportFile(request, Control(progress));
    progress.Clear();
    // A stopped import has already written some sectors, so it reports how many instead of
    // treating the stop as a failure.
    if (outcome.end == RangeEnd::Cancelled) {
        std::fprintf(err, "tarvin: the import was stopped after %llu sectors; tarvin --undo puts them back\n",
                     Ull(outcome.sectorsDone));
        return kExitIncomplete;
    }
    if (outcome.end != RangeEnd::Done)
        return Problem(err, outcome, r, r.file);
    std::fprintf(out, "%llu sectors written to %s from sector %llu\n", Ull(outcome.sectorsDone), r.deviceText.c_str(),
                 Ull(r.first));
    return kExitOk;
}

// Each differing run goes to out as "FIRST COUNT". The progress line is cleared before every run
// is printed, so on a terminal a run never lands in the middle of the progress text.
int Compare(const RangeOptions &r, std::FILE *out, std::FILE *err)
{
    const sectorrange::CompareRequest request{r.device, r.other, r.otherIsFile, r.first, r.count, r.countGiven};
    ProgressLine progress(err);
    const sectorrange::CompareResult result = sectorrange::CompareRange(
        request,
        [&](const sectorrange::SectorRun &run) {
            progress.Clear();
            std::fprintf(out, "%llu %llu\n", Ull(run.first), Ull(run.count));
        },
        Control(progress));
    progress.Clear();
    const sectorrange::RangeOutcome &outcome = result.outcome;
    // The problem names OTHER as the user gave it: the file path, or the device as --list shows
    // it.
    if (outcome.end == RangeEnd::Refused || outcome.end == RangeEnd::Failed)
        return Problem(err, outcome, r, r.otherIsFile ? r.other : r.otherText);
    // Unreadable sectors are reported even when the comparison was stopped or found no
    // differences.
    if (result.unreadableSectors != 0)
        std::fprintf(err, "tarvin: %llu unreadable sectors were compared as zeros\n", Ull(result.unreadableSectors));
    if (outcome.end == RangeEnd::Cancelled) {
        std::fputs("tarvin: the comparison was stopped\n", err);
        return kExitIncomplete;
    }
    return result.differingRuns == 0 ? kExitOk : kExitIncomplete;
}

}  // namespace

// Every command except --import attaches read-only, whatever was asked. If attaching fails, the
// reason has already been printed and the status is 2.
int RunRangeCommand(const CommandLine &line, std::FILE *in, std::FILE *out, std::FILE *err)
{
    const bool readOnly = line.readOnly || line.action != CommandAction::Import;
    const int attached = line.system ? AttachSystemDisks(readOnly, err)
                                     : AttachDisks(line.disks, readOnly, err, line.sectorSize, line.diskFormats);
    if (!attached)
        return kExitRefused;
    // The handler is installed only after the disks are attached, so a Ctrl-C during attaching
    // still ends the program as usual.
    InterruptStopsRun interrupts;
    switch (line.action) {
    case CommandAction::Export: return Export(line.range, out, err);
    case CommandAction::Import: return Import(line.range, in, out, err);
    // Any action other than Export and Import runs Compare, so `line.action` must pass
    // IsRangeAction.
    default: return Compare(line.range, out, err);
    }
}
