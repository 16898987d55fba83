// SPDX-License-Identifier: Apache-2.0
// The client window of class "Tarvin": its children, layout, commands and views.
#ifndef TARVIN_MAIN_WINDOW_H
#define TARVIN_MAIN_WINDOW_H

#include <cstdint>
#include "pmwin.h"

constexpr PCSZ kClientClass = "Tarvin";
constexpr PCSZ kOverlayClass = "Overlay";

// Height of the strip under the edit control that holds the two buttons.
constexpr LONG kButtonStripHeight = 50;

MRESULT ClientWindowProc(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2);
// Carries out the command in the low 16 bits of mp1.
MRESULT HandleCommand(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2);
// Shows the windows of view 111, 112 or 113; any other value changes nothing.
void ShowView(int32_t view);
// The edit control and both Overlay windows get the monospaced font.
void SetViewFonts(HWND client);

#endif
