// SPDX-License-Identifier: Apache-2.0
// The push buttons of the program's dialogs: each dialog lists what its buttons do, and
// its WM_COMMAND goes through that list. Only a button ends a dialog: a command no
// button names (Escape's DID_CANCEL among them) leaves it open.
#ifndef TARVIN_DIALOG_BUTTONS_H
#define TARVIN_DIALOG_BUTTONS_H

#include <initializer_list>

#include "pmwin.h"

struct DialogButton {
    ULONG id;
    void (*press)(HWND dialog);
};

// Ends the dialog with 1. Nobody reads a dialog's result: a button with something to
// keep has stored it, and posted what follows, before it ends the dialog.
void EndDialog(HWND dialog);

// The answer to a dialog's WM_COMMAND.
MRESULT PressDialogButton(HWND dialog, MPARAM mp1, std::initializer_list<DialogButton> buttons);

#endif
