// SPDX-License-Identifier: Apache-2.0
#include "data_inspector_window.h"

#include <cstdio>
#include <vector>

#include "data_inspector.h"
#include "hex_dump.h"
#include "program.h"
#include "resources.h"
#include "session.h"
#include "shown_run.h"
#include "shown_text.h"

namespace {

constexpr PCSZ kInspectorClass = "Dateninspektor";
constexpr char kFont[] = "10.System Monospaced";
// Pels between drawn lines; labels are right-aligned so that each ends at column 26, and a
// 10-character label gets 16 spaces before it.
constexpr int kLineStep = 15;
constexpr int kLabelColumn = 26;

// Both are null until the first ShowDataInspector; then they are kept, because closing only hides
// the frame.
HWND frame;
HWND client;

// The byte whose pair or character holds the caret; false on the header, an offset or
// a line end.
bool CaretByte(uint32_t count, uint32_t *index)
{
    // The caret is the main client's edit control's, not this window's.
    const HWND edit = WinWindowFromID(hwndClient, kIdEditControl);
    const uint32_t caret = LONGFROMMR(WinSendMsg(edit, MLM_QUERYSEL, MPFROMSHORT(MLFQS_CURSORSEL), MPVOID));
    const HexDumpPlace place = HexDumpPlaceAt(caret);
    if (place.cell == HexDumpCell::None)
        return false;
    // Pair positions grow with the index: the byte is found by halving.
    uint32_t low = 0;
    // The search covers every byte of the run, count sectors of 512 bytes, and low ends on the
    // largest index whose pair position is not past the caret's. Example: count 1 searches 0 to
    // 511.
    uint32_t high = count * 512;
    while (high - low > 1) {
        const uint32_t middle = low + (high - low) / 2;
        (HexDumpPairPosition(middle) <= place.pairPosition ? low : high) = middle;
    }
    // When that index's pair is not exactly the caret's pair, the caret lies between bytes.
    if (HexDumpPairPosition(low) != place.pairPosition)
        return false;
    *index = low;
    return true;
}

}  // namespace

std::vector<std::string> DataInspectorLines()
{
    uint32_t index = 0;
    if (!CaretByte(sessionState.sectorCount, &index))
        return {ShownText("Die Schreibmarke steht auf keinem Byte.")};
    const std::vector<unsigned char> run = ShownRunBytes(hwndClient, sessionState.sectorCount);
    char title[80];
    std::snprintf(title, sizeof title, ShownText("Byte %u des Puffers:"), unsigned(index));
    std::vector<std::string> lines = {title};
    // The inspected values are worked out from the run's bytes at the found index; each label is
    // looked up in the user's language before it is padded.
    for (const InspectedValue &value : InspectBytes(run.data(), run.size(), index, ShownText)) {
        const std::string label = ShownText(value.label.c_str());
        const size_t pad = label.size() < kLabelColumn ? kLabelColumn - label.size() : 0;
        lines.push_back(std::string(pad, ' ') + label + ":  " + value.text);
    }
    return lines;
}

namespace {

void Paint(HWND window)
{
    RECTL update;
    const HPS hps = WinBeginPaint(window, NULLHANDLE, &update);
    WinFillRect(hps, &update, SYSCLR_WINDOW);
    RECTL whole;
    WinQueryWindowRect(window, &whole);
    // The first line's bottom is 20 pels below the top, each next one 15 further down; DT_BOTTOM
    // sets the text on that bottom.
    int depth = 20;
    for (const std::string &line : DataInspectorLines()) {
        RECTL rect = {5, whole.yTop - depth, whole.xRight, whole.yTop};
        WinDrawText(hps, -1, line.c_str(), &rect, 0, 0, DT_LEFT | DT_BOTTOM | DT_TEXTATTRS);
        depth += kLineStep;
    }
    WinEndPaint(hps);
}

MRESULT InspectorWindowProc(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_PAINT:
        Paint(window);
        return 0;
    case WM_ERASEBACKGROUND:
        return MRFROMLONG(TRUE);
    case WM_CLOSE:
        // Closing hides the window; the program goes on.
        WinShowWindow(frame, FALSE);
        return 0;
    case WM_CREATE:
    // Nothing to do here, since CS_SIZEREDRAW redraws the whole client after a size change.
    case WM_SIZE:
        return 0;
    default:
        return WinDefWindowProc(window, msg, mp1, mp2);
    }
}

}  // namespace

void ShowDataInspector()
{
    // When creation fails, frame stays null, so the next call tries again.
    if (frame == NULLHANDLE) {
        WinRegisterClass(anchorBlock, kInspectorClass, InspectorWindowProc, CS_SIZEREDRAW, 0);
        ULONG flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER;
        frame = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, kInspectorClass, ShownText("Dateninspektor"), 0,
                                   NULLHANDLE, kWinDataInspector, &client);
        if (frame == NULLHANDLE)
            return;
        // The monospaced font keeps the padded labels aligned.
        WinSetPresParam(client, PP_FONTNAMESIZE, sizeof kFont, const_cast<char *>(kFont));
        WinSetWindowPos(frame, NULLHANDLE, 0, 0, 520, 420, SWP_SIZE);
    }
    WinShowWindow(frame, TRUE);
    // Redrawn on every show, so the window shows the current caret's byte.
    WinInvalidateRect(client, nullptr, FALSE);
}

void FollowCaret()
{
    // A window that is hidden or was never opened is not redrawn.
    if (frame != NULLHANDLE && WinIsWindowVisible(frame))
        WinInvalidateRect(client, nullptr, FALSE);
}

HWND DataInspectorFrame() { return frame; }
