// SPDX-License-Identifier: Apache-2.0
// Dialog 800 "Datei": the files of the current drive or disk as a tree, and the runs of
// sectors of the file opened.
#include "resource_parts.h"
#include "resources.h"

namespace {

const DialogItemTemplate kItems[] = {
    {kIdFileTreeLabel, WC_STATIC, "Dateien:", SS_TEXT | DT_LEFT | DT_TOP | WS_VISIBLE, 10, 182, 200, 8},
    {kIdFileTreeList, WC_COMBOBOX, "", CBS_SIMPLE | WS_TABSTOP | WS_VISIBLE, 10, 80, 260, 100},
    {kIdFileRunsLabel, WC_STATIC, "Sektorbereiche (erster Sektor, Anzahl):", SS_TEXT | DT_LEFT | DT_TOP | WS_VISIBLE,
     10, 68, 200, 8},
    {kIdFileRunsList, WC_COMBOBOX, "", CBS_SIMPLE | WS_TABSTOP | WS_VISIBLE, 10, 28, 260, 38},
    {kIdFileTreeOpen, WC_BUTTON, "~Öffnen", BS_PUSHBUTTON | BS_DEFAULT | WS_TABSTOP | WS_VISIBLE, 20, 8, 50, 14},
    {kIdFileTreeClose, WC_BUTTON, "~Schließen", BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 86, 8, 50, 14},
};

}  // namespace

const DialogTemplate fileTreeDialogTemplate = {
    kDlgFileTree, kResourceCodePage, "Datei",
    WS_VISIBLE | WS_CLIPSIBLINGS | WS_SAVEBITS | FS_DLGBORDER, FCF_TITLEBAR | FCF_SYSMENU,
    30, 20, 280, 198, kItems, sizeof kItems / sizeof kItems[0]};
