// SPDX-License-Identifier: Apache-2.0
// Dialog 500 "Sektorumrechnung": RBA <-> cylinder/head/sector on any drive or disk.
#include "resource_parts.h"
#include "resources.h"

namespace {

// Entry fields scroll their text, draw a margin and are reached with Tab.
constexpr ULONG kEntry = ES_AUTOSCROLL | ES_MARGIN | WS_TABSTOP | WS_VISIBLE;
// Each label carries WS_GROUP, so each one begins a new group of controls.
constexpr ULONG kLabel = SS_TEXT | DT_LEFT | DT_TOP | WS_GROUP | WS_VISIBLE;
// Plain radio buttons: the dialog sets every check mark itself.
constexpr ULONG kRadio = BS_RADIOBUTTON | WS_TABSTOP | WS_VISIBLE;
// Ordinary push buttons. Only Abbruch adds BS_DEFAULT below.
constexpr ULONG kPush = BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE;

// The last four numbers place and size each control. The three push buttons share the bottom row
// at 10, and the list and access labels share the top row at 139.
const DialogItemTemplate kItems[] = {
    {kIdConversionList, WC_COMBOBOX, "", CBS_DROPDOWNLIST | WS_TABSTOP | WS_VISIBLE, 22, 99, 38, 35},
    {kIdConversionListLabel, WC_STATIC, "Partition auswählen", kLabel, 22, 139, 100, 8},
    {kIdConversionAccessLabel, WC_STATIC, "Kategorie-8-Zugriff über", kLabel, 190, 139, 110, 8},
    {kIdConversionCylinder, WC_ENTRYFIELD, "", kEntry, 72, 86, 32, 8},
    {kIdConversionHead, WC_ENTRYFIELD, "", kEntry, 72, 66, 32, 8},
    {kIdConversionSector, WC_ENTRYFIELD, "", kEntry, 72, 46, 32, 8},
    {kIdConversionCylinderLabel, WC_STATIC, "Zylinder", kLabel, 31, 86, 37, 8},
    {kIdConversionHeadLabel, WC_STATIC, "Kopf", kLabel, 45, 66, 20, 8},
    {kIdConversionSectorLabel, WC_STATIC, "Sektor", kLabel, 37, 46, 29, 8},
    {kIdConversionRba, WC_ENTRYFIELD, "", kEntry, 253, 86, 55, 8},
    {kIdConversionHidden, WC_ENTRYFIELD, "", kEntry, 253, 66, 55, 8},
    {kIdConversionRbaLabel, WC_STATIC, "Startsektor (RBA)", kLabel, 130, 86, 107, 8},
    {kIdConversionHiddenLabel, WC_STATIC, "Kat.-8-versteckte Sektoren", kLabel, 130, 67, 119, 8},
    {kIdConversionLogical, WC_BUTTON, "log. Partition", kRadio, 85, 124, 68, 10},
    {kIdConversionPhysical, WC_BUTTON, "phys. Partition", kRadio, 85, 109, 75, 10},
    {kIdConversionReadWrite, WC_BUTTON, "Read/Write", kRadio, 190, 109, 63, 10},
    {kIdConversionIoctl, WC_BUTTON, "IOCTL", kRadio, 190, 124, 39, 10},
    {kIdConversionToRba, WC_BUTTON, "~ZKS --> Sektor", kPush, 20, 10, 80, 14},
    {kIdConversionToChs, WC_BUTTON, "~Sektor --> ZKS", kPush, 120, 10, 80, 14},
    {kIdConversionClose, WC_BUTTON, "~Abbruch", kPush | BS_DEFAULT, 220, 10, 44, 14},
};

}  // namespace

// A framed dialog with a title bar and a system menu, 340 by 153, placed at 13, 7. Its items are
// counted from kItems, so adding a control needs no count changed here.
const DialogTemplate conversionDialogTemplate = {
    kDlgConversion, kResourceCodePage, "Sektorumrechnung",
    WS_VISIBLE | WS_CLIPSIBLINGS | WS_SAVEBITS | FS_DLGBORDER, FCF_TITLEBAR | FCF_SYSMENU,
    13, 7, 340, 153,
    kItems, sizeof kItems / sizeof kItems[0]};
