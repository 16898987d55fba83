// SPDX-License-Identifier: Apache-2.0
#include "sector_dialog.h"

#include "dialog_buttons.h"
#include "messages.h"
#include "number_field.h"
#include "resources.h"
#include "session.h"

namespace {

void ShowSelection(HWND dialog)
{
    WriteNumberField(dialog, kIdSectorStart, sessionState.startSector);
    WriteNumberField(dialog, kIdSectorCount, sessionState.sectorCount);
    switch (sessionState.accessMethod) {
    case kMethodTrackPhysical:
        WinEnableWindow(WinWindowFromID(dialog, kIdSectorReadWrite), FALSE);
        WinEnableWindow(WinWindowFromID(dialog, kIdSectorIoctl), FALSE);
        break;
    case kMethodTrackLogical:
        WinSendDlgItemMsg(dialog, kIdSectorIoctl, BM_SETCHECK, MPFROMSHORT(1), MPVOID);
        break;
    case kMethodBytesLogical:
        WinSendDlgItemMsg(dialog, kIdSectorReadWrite, BM_SETCHECK, MPFROMSHORT(1), MPVOID);
        break;
    default:
        break;
    }
}

// Stores start and count only when both are valid; the dialog stays open otherwise.
void AcceptSelection(HWND dialog)
{
    uint32_t start = 0;
    uint32_t count = 0;
    const int haveStart = ReadNumberField(dialog, kIdSectorStart, &start);
    const int haveCount = ReadNumberField(dialog, kIdSectorCount, &count);
    if (!haveStart || !haveCount) {
        ShowMessage(MsgFieldFormat, MsgStyleNotice);
        return;
    }
    if (count == 0 || count > kMaxRunSectors) {
        ShowMessage(MsgSectorCount, MsgStyleNotice);
        return;
    }
    sessionState.startSector = start;
    sessionState.sectorCount = count;
    WinPostMsg(hwndClient, WM_COMMAND, MPFROMSHORT(kCmdReadRun), MPVOID);
    EndDialog(dialog);
}

}  // namespace

MRESULT SectorDlgProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_INITDLG:
        ShowSelection(dialog);
        return 0;
    case WM_COMMAND:
        return PressDialogButton(dialog, mp1, {{kIdSectorOk, AcceptSelection}, {kIdSectorCancel, EndDialog}});
    case WM_CONTROL:
        // The method is taken at the click, not at OK, and Cancel keeps it: it says how
        // the drive is read, not which run, and only the run waits for valid numbers.
        switch (SHORT1FROMMP(mp1)) {
        case kIdSectorIoctl:
            sessionState.accessMethod = kMethodTrackLogical;
            break;
        case kIdSectorReadWrite:
            sessionState.accessMethod = kMethodBytesLogical;
            break;
        default:
            break;
        }
        return 0;
    default:
        return WinDefDlgProc(dialog, msg, mp1, mp2);
    }
}
