// SPDX-License-Identifier: Apache-2.0
// The commands of "~Suchen" that search: dialog 600 and the search it asks for
// (Ctrl+F), and going on from the last hit forward (Ctrl+G) or backward (Ctrl+Shift+G).
#ifndef TARVIN_FIND_COMMANDS_H
#define TARVIN_FIND_COMMANDS_H

#include "pmwin.h"

// A new main window has searched nothing yet: the dialog's values and the last hit go.
void ForgetSearches();
// window: the main client.
void FindFromDialog(HWND window);
// Without a hit to go on from, opens the dialog instead.
void FindAgain(HWND window, bool forward);

#endif
