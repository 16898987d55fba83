// SPDX-License-Identifier: Apache-2.0
// Dialog 300 "Partition auswählen": a logical drive or a physical disk.
#include "resource_parts.h"
#include "resources.h"

namespace {

// Auto radio buttons check themselves on a click and clear the others of their group, so the
// dialog code need not do it.
constexpr ULONG kAutoRadio = BS_AUTORADIOBUTTON | WS_TABSTOP | WS_VISIBLE;

// Each row is id, class, text, style, then x, y, width and height in dialog units from the lower
// left. The combo box's height of 35 includes its dropped list.
const DialogItemTemplate kItems[] = {
    {kIdPartitionList, WC_COMBOBOX, "", CBS_DROPDOWNLIST | WS_TABSTOP | WS_VISIBLE, 27, 39, 35, 35},
    {kIdPartitionLogical, WC_BUTTON, "log. Partition", kAutoRadio, 108, 62, 70, 10},
    {kIdPartitionPhysical, WC_BUTTON, "phys. Partition", kAutoRadio, 108, 45, 78, 10},
    {kIdPartitionOk, WC_BUTTON, "~OK", BS_PUSHBUTTON | BS_DEFAULT | WS_TABSTOP | WS_VISIBLE, 20, 10, 40, 14},
    {kIdPartitionCancel, WC_BUTTON, "~Abbruch", BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 80, 10, 44, 14},
};

}  // namespace

const DialogTemplate partitionDialogTemplate = {
    kDlgPartition, kResourceCodePage, "Partition auswählen",
    WS_VISIBLE | WS_CLIPSIBLINGS | WS_SAVEBITS | FS_DLGBORDER, FCF_TITLEBAR | FCF_SYSMENU,
    81, 39, 207, 80,
    kItems, sizeof kItems / sizeof kItems[0]};
