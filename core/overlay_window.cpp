// SPDX-License-Identifier: Apache-2.0
// The window procedure of the class "Overlay", which shows the partition table and
// boot sector views. Whichever Overlay window paints shows the current view mode.
#include "overlay_window.h"

#include "session.h"

MRESULT OverlayWindowProc(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_PAINT: {
        RECTL updateRect;
        HPS hps = WinBeginPaint(window, NULLHANDLE, &updateRect);
        WinFillRect(hps, &updateRect, SYSCLR_WINDOW);
        DrawInterpretation(window, hps, sessionState.viewMode);
        WinEndPaint(hps);
        return MRFROMLONG(0);
    }
    case WM_CREATE:
    case WM_SIZE:
    case WM_COMMAND:
    case WM_INITMENU:
        return MRFROMLONG(0);
    case WM_ERASEBACKGROUND:
        return MRFROMLONG(TRUE);
    default:
        return WinDefWindowProc(window, msg, mp1, mp2);
    }
}
