// SPDX-License-Identifier: Apache-2.0
// Dialog 700: how far long work has come, how fast it goes, how long it still takes,
// and the button that stops it. The program sets the title for each kind of work.
#include "resource_parts.h"
#include "resources.h"

namespace {

constexpr ULONG kLine = SS_TEXT | DT_LEFT | DT_TOP | WS_GROUP | WS_VISIBLE;

const DialogItemTemplate kItems[] = {
    {kIdProgressBar, WC_STATIC, "", kLine, 10, 58, 210, 10},
    {kIdProgressSector, WC_STATIC, "", kLine, 10, 44, 210, 8},
    {kIdProgressSpeed, WC_STATIC, "", kLine, 10, 32, 100, 8},
    {kIdProgressTimeLeft, WC_STATIC, "", kLine, 115, 32, 105, 8},
    {kIdProgressCancel, WC_BUTTON, "~Abbruch", BS_PUSHBUTTON | BS_DEFAULT | WS_TABSTOP | WS_VISIBLE,
     90, 8, 50, 14},
};

}  // namespace

const DialogTemplate progressDialogTemplate = {
    kDlgProgress, kResourceCodePage, "Fortschritt",
    WS_VISIBLE | WS_CLIPSIBLINGS | WS_SAVEBITS | FS_DLGBORDER, FCF_TITLEBAR | FCF_SYSMENU,
    39, 39, 230, 78,
    kItems, sizeof kItems / sizeof kItems[0]};
