// SPDX-License-Identifier: Apache-2.0
// The program's message queue and the modal levels that decide which queued
// messages may run: inside a dialog only those for the dialog and its controls,
// so that what the program posts to its main window waits until the dialog is gone.
#ifndef TARVIN_PM_MESSAGE_QUEUE_H
#define TARVIN_PM_MESSAGE_QUEUE_H

#include "pmwin.h"

namespace pmwin {

void PushModalLevel(HWND dialog);
void PopModalLevel();

// Dispatches the first queued message the current level may run; false if none.
// WM_QUIT is never dispatched here: it stays for WinGetMsg.
bool DispatchOneQueued();

void ClearQueue();
void WakeEventLoop();

}  // namespace pmwin

#endif
