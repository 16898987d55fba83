// SPDX-License-Identifier: Apache-2.0
#include "search_dialog.h"

#include "dialog_buttons.h"
#include "find_settings.h"
#include "messages.h"
#include "resources.h"
#include "run_position.h"
#include "session.h"

namespace {

using disksearch::PatternError;
using disksearch::PatternKind;

// Room for a long hex pattern; the entry field's default of 32 holds about 10 bytes.
constexpr SHORT kTypedLimit = 255;
// One byte beyond the limit holds the terminating zero, so WinQueryWindowText can return all 255
// typed characters.
constexpr LONG kTypedBuffer = kTypedLimit + 1;

void Check(HWND dialog, ULONG id, bool checked)
{
    WinSendDlgItemMsg(dialog, id, BM_SETCHECK, MPFROMSHORT(checked ? 1 : 0), MPVOID);
}

bool IsChecked(HWND dialog, ULONG id)
{
    // The result of BM_QUERYCHECK is compared as a pointer, so any nonzero state counts as
    // checked.
    return WinSendDlgItemMsg(dialog, id, BM_QUERYCHECK, MPVOID, MPVOID) != nullptr;
}

void Enable(HWND dialog, ULONG id, bool enabled)
{
    WinEnableWindow(WinWindowFromID(dialog, id), enabled ? TRUE : FALSE);
}

// Case means nothing to bytes given in hex.
void FollowKind(HWND dialog)
{
    // Reads the Hex button's state at the moment of the call, so it follows each click as well as
    // the start values.
    Enable(dialog, kIdSearchMatchCase, !IsChecked(dialog, kIdSearchKindHex));
}

// A disk has no drive to keep to; a drive without a table is all of its medium.
void ShowScope(HWND dialog)
{
    const RunDevice device = FindRunDevice(sessionState.currentDrive, sessionState.accessMethod);
    const bool onlyDisk = device.isDisk;
    // Example: if the current device is a disk, only Disk can be chosen; a drive with disk 0 lies
    // on no known disk, so only Drive can.
    const bool onlyDrive = !device.isDisk && device.disk == 0;
    Enable(dialog, kIdSearchDrive, !onlyDisk);
    Enable(dialog, kIdSearchDisk, !onlyDrive);
    // When both buttons are free, the stored wholeDisk decides, as it was last taken when both
    // were free.
    const bool disk = onlyDisk || (!onlyDrive && findSettings.wholeDisk);
    Check(dialog, disk ? kIdSearchDisk : kIdSearchDrive, true);
}

void ShowSettings(HWND dialog)
{
    // The limit is raised before the stored text is set, so a pattern longer than the default
    // fits.
    WinSendDlgItemMsg(dialog, kIdSearchText, EM_SETTEXTLIMIT, MPFROMSHORT(kTypedLimit), MPVOID);
    WinSetWindowText(WinWindowFromID(dialog, kIdSearchText), findSettings.typed.c_str());
    const ULONG kind = findSettings.kind == PatternKind::Hex     ? kIdSearchKindHex
                       : findSettings.kind == PatternKind::Utf16 ? kIdSearchKindUtf16
                                                                 : kIdSearchKindText;
    Check(dialog, kind, true);
    Check(dialog, kIdSearchMatchCase, findSettings.matchCase);
    Check(dialog, findSettings.backward ? kIdSearchBackward : kIdSearchForward, true);
    Check(dialog, findSettings.fromEdge ? kIdSearchFromEdge : kIdSearchFromCurrent, true);
    ShowScope(dialog);
    // FollowKind runs after the kind button is checked, so Match case starts out matching it.
    FollowKind(dialog);
}

uint32_t MessageOf(PatternError error)
{
    switch (error) {
    case PatternError::Empty:
        return MsgPatternEmpty;
    case PatternError::OddHexDigits:
        return MsgPatternOddHex;
    case PatternError::NotHexDigit:
        return MsgPatternNotHex;
    case PatternError::OnlyWildcards:
        return MsgPatternOnlyWildcards;
    case PatternError::NoCp437Form:
        return MsgPatternNoCp437;
    case PatternError::InvalidUtf8:
    case PatternError::None:
        break;
    }
    // InvalidUtf8 and None both end here, with the general invalid-text message.
    return MsgPatternInvalidText;
}

FindSettings ReadSettings(HWND dialog)
{
    // Starting from the stored values keeps wholeDisk when a scope button is disabled below.
    FindSettings settings = findSettings;
    char typed[kTypedBuffer] = {};
    WinQueryWindowText(WinWindowFromID(dialog, kIdSearchText), sizeof typed, typed);
    settings.typed = typed;
    settings.kind = IsChecked(dialog, kIdSearchKindHex)     ? PatternKind::Hex
                    : IsChecked(dialog, kIdSearchKindUtf16) ? PatternKind::Utf16
                                                            : PatternKind::Text;
    settings.matchCase = IsChecked(dialog, kIdSearchMatchCase);
    settings.backward = IsChecked(dialog, kIdSearchBackward);
    settings.fromEdge = IsChecked(dialog, kIdSearchFromEdge);
    // A choice the selection forced is no choice of the user's: the last one stays.
    if (WinIsWindowEnabled(WinWindowFromID(dialog, kIdSearchDrive)) &&
        WinIsWindowEnabled(WinWindowFromID(dialog, kIdSearchDisk)))
        settings.wholeDisk = IsChecked(dialog, kIdSearchDisk);
    return settings;
}

void Accept(HWND dialog)
{
    const FindSettings settings = ReadSettings(dialog);
    // The pattern is compiled here only to check it; the search compiles the stored settings
    // again.
    const disksearch::CompiledPattern pattern = CompileSettings(settings);
    if (pattern.error != PatternError::None) {
        ShowMessage(MessageOf(pattern.error), MsgStyleNotice);
        return;
    }
    // The settings are stored only once the pattern compiles; a refusal leaves the earlier values
    // and the dialog open.
    findSettings = settings;
    WinDismissDlg(dialog, DID_OK);
}

void Cancel(HWND dialog)
{
    WinDismissDlg(dialog, DID_CANCEL);
}

}  // namespace

MRESULT SearchDlgProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_INITDLG:
        ShowSettings(dialog);
        return 0;
    case WM_COMMAND:
        // OK goes through Accept, which may keep the dialog open; Cancel dismisses it without
        // storing anything.
        return PressDialogButton(dialog, mp1, {{kIdSearchOk, Accept}, {kIdSearchCancel, Cancel}});
    case WM_CONTROL:
        // Any control notice re-runs FollowKind, so checking Hex disables Match case and choosing
        // another kind enables it again.
        FollowKind(dialog);
        return 0;
    default:
        return WinDefDlgProc(dialog, msg, mp1, mp2);
    }
}
