// SPDX-License-Identifier: Apache-2.0
// Dialog 400 "Sektor(en) auswählen": start sector, count and the category-8 access.
#include "resource_parts.h"
#include "resources.h"

namespace {

constexpr ULONG kEntry = ES_AUTOSCROLL | ES_MARGIN | WS_TABSTOP | WS_VISIBLE;
constexpr ULONG kLabel = SS_TEXT | DT_LEFT | DT_TOP | WS_GROUP | WS_VISIBLE;
constexpr ULONG kAutoRadio = BS_AUTORADIOBUTTON | WS_TABSTOP | WS_VISIBLE;

// Template order is tab order, so focus starts in the start-sector field rather than its label.
// Each label sits at the same y as its field, 63 and 39. The two access radios carry no WS_GROUP,
// so the group that the access label starts holds both of them, and picking one clears the other.
const DialogItemTemplate kItems[] = {
    {kIdSectorStart, WC_ENTRYFIELD, "", kEntry, 90, 63, 54, 8},
    {kIdSectorCount, WC_ENTRYFIELD, "", kEntry, 90, 39, 54, 8},
    {kIdSectorStartLabel, WC_STATIC, "Startsektor (RBA)", kLabel, 10, 63, 75, 8},
    {kIdSectorCountLabel, WC_STATIC, "Anzahl Sektoren", kLabel, 10, 39, 70, 8},
    {kIdSectorAccessLabel, WC_STATIC, "Kategorie-8-Zugriff über", kLabel, 160, 64, 110, 8},
    {kIdSectorIoctl, WC_BUTTON, "IOCTL", kAutoRadio, 160, 50, 41, 10},
    {kIdSectorReadWrite, WC_BUTTON, "Read/Write", kAutoRadio, 160, 38, 63, 10},
    {kIdSectorOk, WC_BUTTON, "~OK", BS_PUSHBUTTON | BS_DEFAULT | WS_TABSTOP | WS_VISIBLE, 20, 10, 40, 14},
    {kIdSectorCancel, WC_BUTTON, "~Abbruch", BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 80, 10, 44, 14},
};

}  // namespace

// The width of 274 leaves room for the access label, which ends at 160 plus 110, that is 270.
const DialogTemplate sectorDialogTemplate = {
    kDlgSector, kResourceCodePage, "Sektor(en) auswählen",
    WS_VISIBLE | WS_CLIPSIBLINGS | WS_SAVEBITS | FS_DLGBORDER, FCF_TITLEBAR | FCF_SYSMENU,
    39, 39, 274, 84,
    kItems, sizeof kItems / sizeof kItems[0]};
