// SPDX-License-Identifier: Apache-2.0
// The windows of class "Overlay", which draw the partition table and boot sector views
// of the sector buffer.
#ifndef TARVIN_OVERLAY_WINDOW_H
#define TARVIN_OVERLAY_WINDOW_H

#include <cstdint>

#include "pmwin.h"

// Draw the view's lines into `window`; nothing before the session has a sector buffer.
void DrawPartitionTable(HWND window, HPS hps);
void DrawBootSector(HWND window, HPS hps);
// The view of `viewMode` (112-115); the hex view and any other value draw nothing.
void DrawInterpretation(HWND window, HPS hps, int32_t viewMode);

MRESULT OverlayWindowProc(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2);

#endif
