// tarvin: the program's entry. Sets up the journal and the machine from the command
// line, then runs the main window until it is closed; or lists or undoes journal entries.
#include <cstdio>

#include "session.h"
#include "command_line.h"
#include "journal_commands.h"
#include "machine_setup.h"
#include "program.h"
#include "system_disk_attach.h"
#include "terminal_text.h"

namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

int RunProgram()
{
    if (!SetUpSessionState()) {
        std::fputs("tarvin: cannot allocate the sector buffer\n", stderr);
        return kExitFailure;
    }
    StartWindowSystem();
    CreateMainWindow();
    RunMessageLoop();
    StopWindowSystem();
    ReleaseSessionState();
    return kExitOk;
}

}  // namespace

int main(int argc, char **argv)
{
    const CommandLine line = ParseCommandLine(argc, argv);
    switch (line.action) {
    case CommandAction::Help:
        PrintUsage(stdout);
        return kExitOk;
    case CommandAction::Version:
        PrintVersion(stdout);
        return kExitOk;
    case CommandAction::Invalid:
        std::fprintf(stderr, "tarvin: %s\nTry 'tarvin --help' for more information.\n",
                     TerminalText(line.error).c_str());
        return kExitUsage;
    case CommandAction::List:
    case CommandAction::History:
    case CommandAction::Undo:
    case CommandAction::Run:
        break;
    }
    ApplyJournalOptions(line);
    if (line.action == CommandAction::History)
        return PrintHistory(line.disks, stdout, stderr);
    if (line.action == CommandAction::Undo)
        return UndoJournalEntry(line.undoEntry, line.force, stdout, stderr);
    // A listing only looks: it never waits for somebody to answer a permission prompt.
    AllowPermissionPrompt(line.action != CommandAction::List);
    const int attached = line.system ? AttachSystemDisks(line.readOnly, stderr)
                                     : AttachDisks(line.disks, line.readOnly, stderr, line.sectorSize,
                                                   line.diskFormats);
    if (!attached)
        return kExitUsage;
    if (line.action == CommandAction::List) {
        PrintDeviceList(stdout);
        if (line.system)
            PrintSystemDisks(stdout);
        return kExitOk;
    }
    return RunProgram();
}
