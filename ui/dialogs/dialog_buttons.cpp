// SPDX-License-Identifier: Apache-2.0
#include "dialog_buttons.h"

void EndDialog(HWND dialog)
{
    // The value becomes WinDlgBox's result, which is therefore always 1.
    WinDismissDlg(dialog, 1);
}

MRESULT PressDialogButton(HWND dialog, MPARAM mp1, std::initializer_list<DialogButton> buttons)
{
    const ULONG id = SHORT1FROMMP(mp1);
    for (const DialogButton &button : buttons) {
        if (button.id == id) {
            // Only the first button with a matching id is pressed. An unmatched id is still
            // answered with 0.
            button.press(dialog);
            break;
        }
    }
    return 0;
}
