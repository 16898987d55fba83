// SPDX-License-Identifier: Apache-2.0
// Dialog 600 "Suchen": the search term, its kind and case, the direction, the drive or
// its whole disk, and where to begin.
#include "resource_parts.h"
#include "resources.h"

namespace {

// Entry fields scroll sideways, so a term longer than the 215-unit field can still be typed.
constexpr ULONG kEntry = ES_AUTOSCROLL | ES_MARGIN | WS_TABSTOP | WS_VISIBLE;
constexpr ULONG kLabel = SS_TEXT | DT_LEFT | DT_TOP | WS_GROUP | WS_VISIBLE;
// This style has no WS_GROUP; only the first button of each choice gets it.
constexpr ULONG kAutoRadio = BS_AUTORADIOBUTTON | WS_TABSTOP | WS_VISIBLE;
// The first radio button of each choice starts its own group.
constexpr ULONG kFirstAutoRadio = kAutoRadio | WS_GROUP;

// The labels and kFirstAutoRadio split the radio buttons into four choices: kind, direction, scope
// and origin. Auto radio buttons clear only the other buttons of their own group, so without these
// group marks, picking Rückwärts would also clear Text. The column at x 10 holds the term's kind
// and case; the column at x 160 holds where and how to search.
const DialogItemTemplate kItems[] = {
    {kIdSearchTextLabel, WC_STATIC, "~Suchbegriff", kLabel, 10, 118, 60, 8},
    {kIdSearchText, WC_ENTRYFIELD, "", kEntry, 75, 118, 215, 8},
    {kIdSearchKindLabel, WC_STATIC, "Art", kLabel, 10, 100, 60, 8},
    {kIdSearchKindText, WC_BUTTON, "~Text", kFirstAutoRadio, 10, 88, 100, 10},
    {kIdSearchKindUtf16, WC_BUTTON, "Text (~UTF-16)", kAutoRadio, 10, 77, 100, 10},
    {kIdSearchKindHex, WC_BUTTON, "~Hex (z. B. EB ?? 90)", kAutoRadio, 10, 66, 120, 10},
    {kIdSearchMatchCase, WC_BUTTON, "~Groß-/Kleinschreibung beachten",
     BS_AUTOCHECKBOX | WS_TABSTOP | WS_VISIBLE, 10, 48, 140, 10},
    {kIdSearchDirectionLabel, WC_STATIC, "Richtung", kLabel, 160, 100, 60, 8},
    {kIdSearchForward, WC_BUTTON, "~Vorwärts", kFirstAutoRadio, 160, 88, 60, 10},
    {kIdSearchBackward, WC_BUTTON, "~Rückwärts", kAutoRadio, 225, 88, 65, 10},
    {kIdSearchScopeLabel, WC_STATIC, "Bereich", kLabel, 160, 76, 60, 8},
    {kIdSearchDrive, WC_BUTTON, "~Laufwerk", kFirstAutoRadio, 160, 64, 60, 10},
    {kIdSearchDisk, WC_BUTTON, "ganzer ~Datenträger", kAutoRadio, 225, 64, 75, 10},
    {kIdSearchOriginLabel, WC_STATIC, "Beginn", kLabel, 160, 52, 60, 8},
    {kIdSearchFromCurrent, WC_BUTTON, "ab aktuellem Se~ktor", kFirstAutoRadio, 160, 40, 80, 10},
    {kIdSearchFromEdge, WC_BUTTON, "vom A~nfang/Ende", kAutoRadio, 160, 29, 80, 10},
    {kIdSearchOk, WC_BUTTON, "~OK", BS_PUSHBUTTON | BS_DEFAULT | WS_TABSTOP | WS_VISIBLE, 20, 10, 40, 14},
    {kIdSearchCancel, WC_BUTTON, "~Abbruch", BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 80, 10, 50, 14},
};

}  // namespace

// The term field ends at 75 plus 215, that is 290, inside the dialog's width of 305. The backward
// and whole-disk buttons reach 290 and 300.
const DialogTemplate searchDialogTemplate = {
    kDlgSearch, kResourceCodePage, "Suchen",
    WS_VISIBLE | WS_CLIPSIBLINGS | WS_SAVEBITS | FS_DLGBORDER, FCF_TITLEBAR | FCF_SYSMENU,
    39, 39, 305, 136,
    kItems, sizeof kItems / sizeof kItems[0]};
