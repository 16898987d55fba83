// SPDX-License-Identifier: Apache-2.0
#include "program.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "main_window.h"
#include "resources.h"
#include "session.h"
#include "shown_resources.h"
#include "shown_text.h"

HAB anchorBlock;
HMQ messageQueue;

// The language is chosen before PmSetProgramResources, so the resources handed over are in that
// language.
void StartWindowSystem()
{
    anchorBlock = WinInitialize(0);
    messageQueue = WinCreateMsgQueue(anchorBlock, 0);
    ChooseTextLanguage();
    PmSetProgramResources(ShownResources(tarvinResources));
}

HWND CreateMainWindow()
{
    // Registered before WinCreateStdWindow names the class. The client's WM_CREATE, which builds
    // its children and reads the first run, is handled within that call.
    WinRegisterClass(anchorBlock, kClientClass, ClientWindowProc, CS_CLIPCHILDREN | CS_SIZEREDRAW, 0);
    ULONG flags = FCF_STANDARD;
    HWND client = NULLHANDLE;
    // "Tarvin" is the frame title. kMainResourceId names the frame resources that FCF_STANDARD
    // asks for.
    const HWND frame = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, kClientClass, "Tarvin", 0,
                                          NULLHANDLE, kMainResourceId, &client);
    hwndFrame = frame;
    hwndClient = client;
    WinSetWindowPos(hwndFrame, NULLHANDLE, 0, 0, 620, 400, SWP_SIZE | SWP_MOVE | SWP_SHOW | SWP_ACTIVATE);
    return hwndFrame;
}

void RunMessageLoop()
{
    QMSG msg;
    // WinGetMsg returns FALSE on WM_QUIT, which ends the loop.
    while (WinGetMsg(anchorBlock, &msg, NULLHANDLE, 0, 0))
        WinDispatchMsg(anchorBlock, &msg);
}

void StopWindowSystem()
{
    // Undone in the reverse order of StartWindowSystem.
    WinDestroyMsgQueue(messageQueue);
    WinTerminate(anchorBlock);
}

namespace {

// Enough lines to name what went wrong; a launcher handing over hundreds of files gets
// the first of them and a count.
constexpr size_t kShownRefusals = 8;

bool IsSet(const char *name)
{
    // An unset variable and an empty one both count as not set.
    const char *value = std::getenv(name);
    return value && *value;
}

// Qt's platforms that show nothing to the user.
bool DrawsNowhere(const char *platform)
{
    // Only the name before the first ':' counts, so "offscreen" followed by options still matches.
    // The length test keeps "minimal" from matching "minimalegl".
    const size_t length = std::strcspn(platform, ":");
    for (const char *hidden : {"offscreen", "minimal", "minimalegl"})
        if (std::strlen(hidden) == length && std::strncmp(platform, hidden, length) == 0)
            return true;
    return false;
}

// A line as the box can show it: code page 437 holds ASCII, and a name from outside may
// carry anything (UTF-8, control characters); what is not printable ASCII is '?'.
std::string ShownLine(const std::string &line)
{
    std::string shown = line.compare(0, 8, "tarvin: ") == 0 ? line.substr(8) : line;
    for (char &c : shown)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E)
            c = '?';
    return shown;
}

}  // namespace

bool RefusalsNeedABox()
{
    // A terminal on standard error already shows the refusals.
    if (isatty(STDERR_FILENO))
        return false;
    const char *platform = std::getenv("QT_QPA_PLATFORM");
    // A set platform decides alone. DISPLAY and WAYLAND_DISPLAY are consulted only when it is
    // unset or empty.
    if (platform && *platform)
        return !DrawsNowhere(platform);
    return IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY");
}

void ShowAttachRefusals(const std::string &lines)
{
    std::string text = std::string(ShownText("Datenträger können nicht geöffnet werden!")) + "\n";
    size_t shown = 0;
    size_t more = 0;
    // Empty lines are skipped and not counted. A last line without a newline is still taken.
    for (size_t start = 0; start < lines.size();) {
        size_t end = lines.find('\n', start);
        if (end == std::string::npos)
            end = lines.size();
        if (end > start) {
            if (shown < kShownRefusals) {
                text += "\n" + ShownLine(lines.substr(start, end - start));
                ++shown;
            } else {
                ++more;
            }
        }
        start = end + 1;
    }
    // Example: 20 lines show the first 8, followed by "... und 12 weitere".
    if (more > 0) {
        char line[64];
        // The translated text serves as the format, so it must keep exactly one %zu.
        std::snprintf(line, sizeof line, ShownText("... und %zu weitere"), more);
        text += "\n" + std::string(line);
    }
    WinMessageBox(HWND_DESKTOP, NULLHANDLE, text.c_str(), nullptr, 0,
                  MB_OK | MB_WARNING | MB_MOVEABLE | MB_APPLMODAL | MB_DEFBUTTON1);
}
