// SPDX-License-Identifier: Apache-2.0
// Window 1100, the data inspector: the bytes at the edit control's caret read as
// numbers, dates, a GUID and a CHS address, redrawn as the caret moves.
#ifndef TARVIN_DATA_INSPECTOR_WINDOW_H
#define TARVIN_DATA_INSPECTOR_WINDOW_H

#include <string>
#include <vector>

#include "pmwin.h"

// Opens the window (made on first use) beside the main window, or brings it back.
void ShowDataInspector();
// The caret moved or the run changed: an open window redraws.
void FollowCaret();
// What the window shows: the byte's place, then one "label:  value" line a value.
std::vector<std::string> DataInspectorLines();
// The inspector's frame, NULLHANDLE until it was first opened.
HWND DataInspectorFrame();

#endif
