// SPDX-License-Identifier: Apache-2.0
// tarvin: the program's entry. Sets up the journal and the machine from the command
// line, then runs the main window until it is closed; or lists or undoes journal entries,
// finds a pattern on a disk, exports, imports or compares a range of sectors, or says
// where the landmarks lie, what lies in a sector and where a file lies.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "session.h"
#include "command_line.h"
#include "find_command.h"
#include "journal_commands.h"
#include "landmarks_command.h"
#include "machine_setup.h"
#include "program.h"
#include "range_arguments.h"
#include "range_commands.h"
#include "system_disk_attach.h"
#include "terminal_text.h"
#include "where_command.h"

namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

// A launcher may start the program with a standard stream closed: the next file opened
// would take its number, and what is meant for standard error would be written into the
// display's connection or a disk image. Closed ones lead to /dev/null instead.
void KeepStandardStreamsOpen()
{
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        const int opened = open("/dev/null", O_RDWR | O_CLOEXEC);
        if (opened >= 0 && opened != fd) {
            dup2(opened, fd);
            close(opened);
        } else if (opened == fd) {
            fcntl(fd, F_SETFD, 0);
        }
    }
}

// Runs an attach with its lines on standard error; those of a failed one are also kept
// in `refusals`.
int AttachKeepingRefusals(const std::function<int(std::FILE *)> &attach, std::string *refusals)
{
    char *said = nullptr;
    size_t saidLength = 0;
    std::FILE *err = open_memstream(&said, &saidLength);
    if (!err)
        return attach(stderr);
    const int attached = attach(err);
    std::fclose(err);
    std::fputs(said, stderr);
    if (!attached)
        refusals->append(said, saidLength);
    std::free(said);
    return attached;
}

// Started from a launcher, where standard error goes nowhere the user looks: each DISK
// on its own, so that the window opens with those that attach and the refusals of the
// others can be shown in it. 1 when any attached.
int AttachForALauncher(const CommandLine &line, std::string *refusals)
{
    if (line.system)
        return AttachKeepingRefusals([&](std::FILE *err) { return AttachSystemDisks(line.readOnly, err); },
                                     refusals);
    if (line.disks.empty())
        return AttachKeepingRefusals([&](std::FILE *err) { return AttachDisks({}, line.readOnly, err); }, refusals);
    int attached = 0;
    for (size_t i = 0; i < line.disks.size(); ++i) {
        const std::vector<uint32_t> format =
            i < line.diskFormats.size() ? std::vector<uint32_t>{line.diskFormats[i]} : std::vector<uint32_t>{};
        attached |= AttachKeepingRefusals(
            [&](std::FILE *err) { return AttachDisks({line.disks[i]}, line.readOnly, err, line.sectorSize, format); },
            refusals);
    }
    return attached;
}

int ShowRefusalsAndStop(const std::string &refusals)
{
    StartWindowSystem();
    ShowAttachRefusals(refusals);
    StopWindowSystem();
    return kExitUsage;
}

int RunProgram(const std::string &refusals)
{
    if (!SetUpSessionState()) {
        std::fputs("tarvin: cannot allocate the sector buffer\n", stderr);
        return kExitFailure;
    }
    StartWindowSystem();
    if (!refusals.empty())
        ShowAttachRefusals(refusals);
    CreateMainWindow();
    RunMessageLoop();
    StopWindowSystem();
    ReleaseSessionState();
    return kExitOk;
}

}  // namespace

int main(int argc, char **argv)
{
    KeepStandardStreamsOpen();
    const CommandLine line = ParseCommandLine(argc, argv);
    switch (line.action) {
    case CommandAction::Help:
        PrintUsage(stdout);
        return kExitOk;
    case CommandAction::Version:
        PrintVersion(stdout);
        return kExitOk;
    case CommandAction::Invalid:
        // The callers of --find and the range commands read their one line, as they read their output.
        std::fprintf(stderr,
                     line.find.asked || line.range.asked ? "tarvin: %s\n"
                                                         : "tarvin: %s\nTry 'tarvin --help' for more information.\n",
                     TerminalText(line.error).c_str());
        return kExitUsage;
    case CommandAction::List:
    case CommandAction::History:
    case CommandAction::Undo:
    case CommandAction::Find:
    case CommandAction::Export:
    case CommandAction::Import:
    case CommandAction::Compare:
    case CommandAction::Landmarks:
    case CommandAction::Where:
    case CommandAction::FileRuns:
    case CommandAction::Run:
        break;
    }
    ApplyJournalOptions(line);
    if (line.action == CommandAction::History)
        return PrintHistory(line.disks, stdout, stderr);
    if (line.action == CommandAction::Undo)
        return UndoJournalEntry(line.undoEntry, line.force, stdout, stderr);
    // Only the program's windows and an import write: everything else only looks and
    // never waits for somebody to answer a permission prompt.
    AllowPermissionPrompt(line.action == CommandAction::Run || line.action == CommandAction::Import);
    if (IsRangeAction(line.action))
        return RunRangeCommand(line, stdin, stdout, stderr);
    if (line.action == CommandAction::Find)
        return RunFind(line, stdout, stderr);
    if (line.action == CommandAction::Landmarks)
        return RunLandmarks(line, stdout, stderr);
    if (line.action == CommandAction::Where)
        return RunWhere(line, stdout, stderr);
    if (line.action == CommandAction::FileRuns)
        return RunFileRuns(line, stdout, stderr);
    std::string refusals;
    const bool launched = line.action == CommandAction::Run && RefusalsNeedABox();
    const int attached = launched      ? AttachForALauncher(line, &refusals)
                         : line.system ? AttachSystemDisks(line.readOnly, stderr)
                                       : AttachDisks(line.disks, line.readOnly, stderr, line.sectorSize,
                                                     line.diskFormats);
    if (!attached)
        return refusals.empty() ? kExitUsage : ShowRefusalsAndStop(refusals);
    if (line.action == CommandAction::List) {
        PrintDeviceList(stdout);
        if (line.system)
            PrintSystemDisks(stdout);
        return kExitOk;
    }
    return RunProgram(refusals);
}
