// SPDX-License-Identifier: Apache-2.0
// Hands the composed view lines to the window system: one text per line, placed by its
// left edge and its depth below the window's top edge. Before the session is set up
// there is no sector buffer, and nothing is drawn.
#include "overlay_window.h"
#include "session.h"
#include "shown_run.h"
#include "shown_text.h"
#include "structure_view_lines.h"
#include "view_lines.h"

namespace {

void DrawViewLines(HWND window, HPS hps, const std::vector<ViewLine> &lines)
{
    RECTL windowRect;
    WinQueryWindowRect(window, &windowRect);
    for (const ViewLine &line : lines) {
        RECTL rect = {line.x, windowRect.yTop - line.depth, windowRect.xRight, windowRect.yTop};
        const ULONG flags = DT_LEFT | DT_BOTTOM | DT_TEXTATTRS | (line.underlined ? DT_UNDERSCORE : 0u);
        WinDrawText(hps, -1, line.text.c_str(), &rect, 0, 0, flags);
    }
}

}  // namespace

void DrawPartitionTable(HWND window, HPS hps)
{
    if (sessionState.sectorBuffer != nullptr)
        DrawViewLines(window, hps, ComposePartitionTableLines(sessionState.sectorBuffer, ShownText));
}

void DrawBootSector(HWND window, HPS hps)
{
    if (sessionState.sectorBuffer != nullptr)
        DrawViewLines(window, hps, ComposeBootSectorLines(sessionState.sectorBuffer, ShownText));
}

void DrawInterpretation(HWND window, HPS hps, int32_t viewMode)
{
    if (viewMode == kViewPartitionTable)
        DrawPartitionTable(window, hps);
    else if (viewMode == kViewBootSector)
        DrawBootSector(window, hps);
    else if (sessionState.sectorBuffer == nullptr)
        return;
    // The GPT's entries follow its header in the run: the whole run is handed over.
    else if (viewMode == kViewGpt) {
        const std::vector<unsigned char> run = ShownRunBytes(hwndClient, sessionState.sectorCount);
        DrawViewLines(window, hps, ComposeGptLines(run.data(), run.size(), kSectorSize, ShownText));
    }
    else if (viewMode == kViewExtendedBootSector)
        DrawViewLines(window, hps, ComposeExtendedBootSectorLines(sessionState.sectorBuffer, ShownText));
}
