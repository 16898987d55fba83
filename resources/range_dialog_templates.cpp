// SPDX-License-Identifier: Apache-2.0
// Dialogs 900 "Sektoren sichern", 910 "Sektoren laden" and 920 "Vergleichen": a drive or
// disk, its first sector, how many (a load takes the file's size), a file, and for the
// compare the other side: that file or another drive or disk.
#include "resource_parts.h"
#include "resources.h"

namespace {

// Shared styles for all three dialogs. Entry fields scroll their text sideways when it outgrows
// the box, and they draw a margin.
constexpr ULONG kEntry = ES_AUTOSCROLL | ES_MARGIN | WS_TABSTOP | WS_VISIBLE;
// WS_GROUP makes each label start a new group, so a group of radio buttons placed before it ends
// there.
constexpr ULONG kLabel = SS_TEXT | DT_LEFT | DT_TOP | WS_GROUP | WS_VISIBLE;
// A drop-down list lets the user pick a drive or disk but not type one.
constexpr ULONG kList = CBS_DROPDOWNLIST | WS_TABSTOP | WS_VISIBLE;
constexpr ULONG kCheck = BS_AUTOCHECKBOX | WS_TABSTOP | WS_VISIBLE;
constexpr ULONG kAutoRadio = BS_AUTORADIOBUTTON | WS_TABSTOP | WS_VISIBLE;
// BS_DEFAULT makes OK the button that Enter presses.
constexpr ULONG kOk = BS_PUSHBUTTON | BS_DEFAULT | WS_TABSTOP | WS_VISIBLE;
constexpr ULONG kButton = BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE;
// A dialog border, and the screen under the dialog is saved so it can be redrawn when the dialog
// closes.
constexpr ULONG kFrame = WS_VISIBLE | WS_CLIPSIBLINGS | WS_SAVEBITS | FS_DLGBORDER;

// A combo box's y is the bottom of its open list. Here 50 plus the height of 40 puts the box's top
// at 90, level with its label's top (82 plus 8).
const DialogItemTemplate kSaveItems[] = {
    {kIdRangeDeviceLabel, WC_STATIC, "~Laufwerk/Datenträger", kLabel, 10, 82, 90, 8},
    {kIdRangeDevice, WC_COMBOBOX, "", kList, 105, 50, 50, 40},
    {kIdRangeFirstLabel, WC_STATIC, "~Erster Sektor", kLabel, 10, 66, 90, 8},
    {kIdRangeFirst, WC_ENTRYFIELD, "", kEntry, 105, 66, 70, 8},
    {kIdRangeCountLabel, WC_STATIC, "A~nzahl Sektoren", kLabel, 10, 50, 90, 8},
    {kIdRangeCount, WC_ENTRYFIELD, "", kEntry, 105, 50, 70, 8},
    {kIdRangeToEnd, WC_BUTTON, "bis ~zum Ende", kCheck, 185, 49, 80, 10},
    {kIdRangeFileLabel, WC_STATIC, "~Datei", kLabel, 10, 34, 90, 8},
    {kIdRangeFile, WC_ENTRYFIELD, "", kEntry, 105, 34, 185, 8},
    {kIdRangeOk, WC_BUTTON, "~OK", kOk, 20, 8, 40, 14},
    {kIdRangeCancel, WC_BUTTON, "~Abbruch", kButton, 80, 8, 44, 14},
};

// The count row and its check box are left out. The rows move up by 16 units, and this dialog is
// 16 units lower than the save one (84 against 100).
const DialogItemTemplate kLoadItems[] = {
    {kIdRangeDeviceLabel, WC_STATIC, "~Laufwerk/Datenträger", kLabel, 10, 66, 90, 8},
    {kIdRangeDevice, WC_COMBOBOX, "", kList, 105, 34, 50, 40},
    {kIdRangeFirstLabel, WC_STATIC, "~Erster Sektor", kLabel, 10, 50, 90, 8},
    {kIdRangeFirst, WC_ENTRYFIELD, "", kEntry, 105, 50, 70, 8},
    {kIdRangeFileLabel, WC_STATIC, "~Datei", kLabel, 10, 34, 90, 8},
    {kIdRangeFile, WC_ENTRYFIELD, "", kEntry, 105, 34, 185, 8},
    {kIdRangeOk, WC_BUTTON, "~OK", kOk, 20, 8, 40, 14},
    {kIdRangeCancel, WC_BUTTON, "~Abbruch", kButton, 80, 8, 44, 14},
};

// WS_GROUP on the file radio and on the other list bounds one group holding both radio buttons and
// the file field between them, so clicking one radio clears the other. The other list's top is 14
// plus 40, that is 54, beside the device radio.
const DialogItemTemplate kCompareItems[] = {
    {kIdRangeDeviceLabel, WC_STATIC, "~Laufwerk/Datenträger", kLabel, 10, 112, 90, 8},
    {kIdRangeDevice, WC_COMBOBOX, "", kList, 105, 80, 50, 40},
    {kIdRangeFirstLabel, WC_STATIC, "~Erster Sektor", kLabel, 10, 96, 90, 8},
    {kIdRangeFirst, WC_ENTRYFIELD, "", kEntry, 105, 96, 70, 8},
    {kIdRangeCountLabel, WC_STATIC, "A~nzahl Sektoren", kLabel, 10, 80, 90, 8},
    {kIdRangeCount, WC_ENTRYFIELD, "", kEntry, 105, 80, 70, 8},
    {kIdRangeToEnd, WC_BUTTON, "bis ~zum Ende", kCheck, 185, 79, 80, 10},
    {kIdRangeOtherFile, WC_BUTTON, "mit Da~tei", kAutoRadio | WS_GROUP, 10, 62, 90, 10},
    {kIdRangeFile, WC_ENTRYFIELD, "", kEntry, 105, 63, 185, 8},
    {kIdRangeOtherDevice, WC_BUTTON, "mit ~Gerät", kAutoRadio, 10, 46, 90, 10},
    {kIdRangeOtherList, WC_COMBOBOX, "", kList | WS_GROUP, 105, 14, 50, 40},
    {kIdRangeOk, WC_BUTTON, "~OK", kOk, 20, 8, 40, 14},
    {kIdRangeCancel, WC_BUTTON, "~Abbruch", kButton, 80, 8, 44, 14},
};

}  // namespace

// All three dialogs share origin and width; only the height changes with the number of rows.
const DialogTemplate saveRangeDialogTemplate = {
    kDlgSaveRange, kResourceCodePage, "Sektoren sichern", kFrame, FCF_TITLEBAR | FCF_SYSMENU,
    39, 39, 300, 100, kSaveItems, sizeof kSaveItems / sizeof kSaveItems[0]};

const DialogTemplate loadRangeDialogTemplate = {
    kDlgLoadRange, kResourceCodePage, "Sektoren laden", kFrame, FCF_TITLEBAR | FCF_SYSMENU,
    39, 39, 300, 84, kLoadItems, sizeof kLoadItems / sizeof kLoadItems[0]};

const DialogTemplate compareRangeDialogTemplate = {
    kDlgCompareRange, kResourceCodePage, "Vergleichen", kFrame, FCF_TITLEBAR | FCF_SYSMENU,
    39, 39, 300, 130, kCompareItems, sizeof kCompareItems / sizeof kCompareItems[0]};
