// SPDX-License-Identifier: Apache-2.0
// Dialog 930 "Unterschiede": how many runs differ, and the list of them; Lesen reads the
// picked one.
#include "resource_parts.h"
#include "resources.h"

namespace {

const DialogItemTemplate kItems[] = {
    {kIdDifferencesSummary, WC_STATIC, "", SS_TEXT | DT_LEFT | DT_TOP | WS_VISIBLE, 10, 122, 220, 8},
    {kIdDifferencesList, WC_COMBOBOX, "", CBS_SIMPLE | WS_TABSTOP | WS_VISIBLE, 10, 30, 220, 88},
    {kIdDifferencesShow, WC_BUTTON, "~Lesen", BS_PUSHBUTTON | BS_DEFAULT | WS_TABSTOP | WS_VISIBLE, 20, 8, 44, 14},
    {kIdDifferencesClose, WC_BUTTON, "~Schließen", BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 80, 8, 50, 14},
};

}  // namespace

const DialogTemplate differencesDialogTemplate = {
    kDlgDifferences, kResourceCodePage, "Unterschiede",
    WS_VISIBLE | WS_CLIPSIBLINGS | WS_SAVEBITS | FS_DLGBORDER, FCF_TITLEBAR | FCF_SYSMENU,
    39, 39, 240, 140, kItems, sizeof kItems / sizeof kItems[0]};
