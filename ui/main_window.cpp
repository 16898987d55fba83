// SPDX-License-Identifier: Apache-2.0
#include "main_window.h"

#include <initializer_list>
#include <string>

#include "conversion_dialog.h"
#include "data_inspector_window.h"
#include "landmark_menu.h"
#include "find_commands.h"
#include "range_menu.h"
#include "hex_dump_typing.h"
#include "messages.h"
#include "overlay_window.h"
#include "file_tree_dialog.h"
#include "partition_row_jump.h"
#include "partition_dialog.h"
#include "program.h"
#include "resources.h"
#include "run_reading.h"
#include "shown_text.h"
#include "run_position.h"
#include "sector_dialog.h"
#include "sector_run.h"
#include "session.h"

// The core knows neither the resources nor the menu: these ids are written on both
// sides, and here, where both are seen, they are held equal.
static_assert(kEditControlId == kIdEditControl, "the core reads and saves through the client's edit control");
// HandleCommand stores a view command as sessionState.viewMode unchanged, and ShowView switches on
// view codes, so each command constant must equal its view code.
static_assert(kViewHex == kCmdViewHex && kViewPartitionTable == kCmdViewPartitionTable &&
                  kViewBootSector == kCmdViewBootSector && kViewGpt == kCmdViewGpt &&
                  kViewExtendedBootSector == kCmdViewExtendedBootSector,
              "a view command is stored as the view code it shows");

namespace {

// The client's children, created once with the client and kept for the whole run.
HWND editControl;
HWND readButton;
HWND saveButton;
HWND positionLine;
// Also draws the GPT; which of the two it shows follows sessionState.viewMode.
HWND partitionView;
// Also draws the extended boot sector, chosen the same way by the view mode.
HWND bootView;

// In PM's point-size.face-name form. It is passed with sizeof, so the length includes the
// terminating NUL.
constexpr char kViewFont[] = "10.System Monospaced";

// The position line stands right of the two buttons and takes the rest of the strip.
constexpr LONG kPositionLineX = 400;

// The client is both parent and owner. Buttons therefore report WM_COMMAND with their id to
// ClientWindowProc, and the edit control sends its WM_CONTROL notices there too.
HWND CreateChild(HWND client, PCSZ className, PCSZ text, ULONG style, LONG x, LONG y,
                 LONG cx, LONG cy, ULONG id)
{
    return WinCreateWindow(client, className, text, style, x, y, cx, cy, client, HWND_TOP, id,
                           nullptr, nullptr);
}

// The line follows the hex dump: a failed read leaves both showing the previous run.
bool ReadSessionRun(HWND window)
{
    // On failure nothing below runs, so the position line keeps its old text and the caret is not
    // followed.
    if (!ReadSectorRun(window, sessionState.currentDrive, sessionState.startSector,
                       sessionState.sectorCount, sessionState.accessMethod))
        return false;
    const RunDevice device = FindRunDevice(sessionState.currentDrive, sessionState.accessMethod);
    // Built from the session values just read, so it describes the same run that the edit control
    // now holds.
    const std::string text = PositionText(device, sessionState.startSector, sessionState.sectorCount) +
                             FilePositionText(device.name, sessionState.startSector);
    WinSetWindowText(positionLine, text.c_str());
    // Also called on each caret move (see ClientWindowProc). Calling it here brings it in line
    // with the new run without waiting for the caret to move.
    FollowCaret();
    return true;
}

// The order matters. The edit control must exist before KeepHexDumpColumnsInStep, and the Overlay
// class must be registered before its two windows. SetViewFonts finds windows by id, so it comes
// after all three. The first read writes the position line, so it comes last. Sizes are zero here;
// the first WM_SIZE lays the children out.
void CreateChildren(HWND client)
{
    editControl = CreateChild(client, WC_MLE, "", MLS_BORDER | MLS_VSCROLL | MLS_HSCROLL,
                              0, 0, 0, 0, kIdEditControl);
    KeepHexDumpColumnsInStep(editControl);
    // Button ids are command ids, so a press arrives as the same WM_COMMAND as the menu item and
    // runs through HandleCommand.
    readButton = CreateChild(client, WC_BUTTON, ShownText("Sektor(en) neu ~einlesen"), BS_PUSHBUTTON,
                             10, 10, 170, 30, kCmdReadRun);
    saveButton = CreateChild(client, WC_BUTTON, ShownText("Sektor(en) ~abspeichern"), BS_PUSHBUTTON,
                             200, 10, 180, 30, kCmdSaveRun);
    positionLine = CreateChild(client, WC_STATIC, "", SS_TEXT | DT_LEFT | DT_VCENTER,
                               kPositionLineX, 10, 0, 30, kIdPositionLine);
    WinRegisterClass(anchorBlock, kOverlayClass, OverlayWindowProc,
                     CS_CLIPCHILDREN | CS_SIZEREDRAW, 0);
    // Style 0 leaves the Overlay windows invisible; ShowView makes one visible when its view is
    // chosen.
    partitionView = CreateChild(client, kOverlayClass, "", 0, 0, 0, 0, 0, kIdPartitionView);
    TakePartitionRowClicks(partitionView);
    bootView = CreateChild(client, kOverlayClass, "", 0, 0, 0, 0, 0, kIdBootView);
    SetViewFonts(client);
    ForgetSearches();
    ForgetDifferences();
    // The result is dropped, so a failed first read is not reported here.
    ReadSessionRun(client);
}

void LayOut(LONG cx, LONG cy)
{
    // A client lower than the button strip leaves no room for the edit control; a
    // negative height would be no size at all.
    const LONG editHeight = cy > kButtonStripHeight ? cy - kButtonStripHeight : 0;
    // PM counts y from the bottom, so the edit control sits above the button strip.
    WinSetWindowPos(editControl, NULLHANDLE, 0, kButtonStripHeight, cx, editHeight,
                    SWP_MOVE | SWP_SIZE);
    const LONG lineWidth = cx > kPositionLineX + 10 ? cx - kPositionLineX - 10 : 0;
    WinSetWindowPos(positionLine, NULLHANDLE, kPositionLineX, 10, lineWidth, 30, SWP_MOVE | SWP_SIZE);
    // Both Overlay windows cover the whole client, button strip included, because ShowView hides
    // the strip's windows while an Overlay shows.
    WinSetWindowPos(partitionView, NULLHANDLE, 0, 0, cx, cy, SWP_MOVE | SWP_SIZE);
    WinSetWindowPos(bootView, NULLHANDLE, 0, 0, cx, cy, SWP_MOVE | SWP_SIZE);
    // Reapplies the current view so that visibility and focus stay right after a resize.
    ShowView(sessionState.viewMode);
}

// This fill shows only where no child covers the client, such as the strip around the buttons and
// the position line.
void Paint(HWND window)
{
    RECTL update;
    const HPS hps = WinBeginPaint(window, NULLHANDLE, &update);
    WinFillRect(hps, &update, SYSCLR_WINDOW);
    WinEndPaint(hps);
}

// Modal: it returns only when the dialog is dismissed. The frame owns the dialog, and NULLHANDLE
// takes the template from the program's own resources.
void OpenDialog(ULONG dialogId, PFNWP procedure)
{
    WinDlgBox(HWND_DESKTOP, hwndFrame, procedure, NULLHANDLE, dialogId, nullptr);
}


// Switches to the hex view even when the read fails, so the user sees the run still held. The
// result goes back to senders of kMsgReadRunAndShowHex.
bool ReadAndShowHex(HWND window)
{
    const bool read = ReadSessionRun(window);
    sessionState.viewMode = kViewHex;
    ShowView(kViewHex);
    WinSetFocus(HWND_DESKTOP, editControl);
    return read;
}

// The run after or before, read as if its start had been typed into dialog 400; at the
// device's edge nothing is read.
void StepRun(HWND window, bool forward)
{
    // Forward needs the device to find its end; backward needs only the start and count.
    const RunDevice device = FindRunDevice(sessionState.currentDrive, sessionState.accessMethod);
    uint32_t start = 0;
    const bool moved = forward ? NextRunStart(device, sessionState.startSector, sessionState.sectorCount, &start)
                               : PreviousRunStart(sessionState.startSector, sessionState.sectorCount, &start);
    if (!moved) {
        // device.isDisk picks between the disk and drive wording, and the direction picks end or
        // start.
        const uint32_t message = device.isDisk ? (forward ? MsgEndOfDisk : MsgStartOfDisk)
                                               : (forward ? MsgEndOfDrive : MsgStartOfDrive);
        ShowMessage(message, MsgStyleNotice);
        return;
    }
    // Only the start moves; the run keeps its sector count.
    sessionState.startSector = start;
    ReadAndShowHex(window);
}

void SaveRun(HWND window)
{
    // A result of 1 beeps; any other result makes no sound here.
    if (SaveSectorRun(window, sessionState.currentDrive, sessionState.startSector,
                      sessionState.sectorCount, sessionState.accessMethod) == 1)
        DosBeep(2000, 100);
}

}  // namespace

MRESULT ClientWindowProc(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_CREATE:
        CreateChildren(window);
        return 0;
    case WM_SIZE:
        // mp2 carries the new width and height of the client.
        LayOut(SHORT1FROMMP(mp2), SHORT2FROMMP(mp2));
        return 0;
    case WM_PAINT:
        Paint(window);
        return 0;
    case WM_ERASEBACKGROUND:
        return MRFROMLONG(TRUE);
    case WM_INITMENU:
        // mp1's low word is the menu being opened, so the landmark items are rebuilt each time the
        // Go To menu opens.
        if (SHORT1FROMMP(mp1) == kMenuGoTo)
            RefreshLandmarkMenu(hwndFrame);
        return 0;
    case kMsgReadRunAndShowHex:
        // Lets other windows ask the client for a read and learn whether it worked.
        return MRFROMLONG(ReadAndShowHex(window) ? TRUE : FALSE);
    case WM_CONTROL:
        // Only caret moves in the edit control matter; every other notice is dropped.
        if (SHORT1FROMMP(mp1) == kIdEditControl && SHORT2FROMMP(mp1) == MLN_CARETMOVED)
            FollowCaret();
        return 0;
    case WM_COMMAND:
        // HandleCommand's result is not passed on, so WM_COMMAND always answers 0.
        HandleCommand(window, msg, mp1, mp2);
        return 0;
    default:
        return WinDefWindowProc(window, msg, mp1, mp2);
    }
}

// Commands not named here are offered to GoToLandmark. Only commands it does not take go to
// WinDefWindowProc, and that result is returned.
MRESULT HandleCommand(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    const ULONG command = SHORT1FROMMP(mp1);
    switch (command) {
    case kCmdSelectPartition:
        OpenDialog(kDlgPartition, PartitionDlgProc);
        break;
    case kCmdSelectSectors:
        OpenDialog(kDlgSector, SectorDlgProc);
        break;
    case kCmdConvertSector:
        OpenDialog(kDlgConversion, ConversionDlgProc);
        break;
    case kCmdViewHex:
    case kCmdViewPartitionTable:
    case kCmdViewBootSector:
    case kCmdViewGpt:
    case kCmdViewExtendedBootSector:
        // The command code is the view code, which the static_assert at the top holds equal.
        sessionState.viewMode = static_cast<int32_t>(command);
        ShowView(sessionState.viewMode);
        break;
    case kCmdDataInspector:
        ShowDataInspector();
        break;
    case kCmdFileTree:
        ShowFileTreeDialog(window);
        break;
    case kCmdAbout:
        ShowMessage(MsgAbout, MsgStyleNotice);
        break;
    case kCmdReadRun:
        ReadAndShowHex(window);
        break;
    case kCmdSaveRun:
        SaveRun(window);
        break;
    case kCmdNextRun:
    case kCmdPreviousRun:
        StepRun(window, command == kCmdNextRun);
        break;
    case kCmdFind:
        FindFromDialog(window);
        break;
    case kCmdSaveRange:
        SaveRangeFromDialog();
        break;
    case kCmdLoadRange:
        LoadRangeFromDialog(window);
        break;
    case kCmdCompareRange:
        CompareFromDialog(window);
        break;
    case kCmdNextDifference:
        ShowNextDifference(window);
        break;
    case kCmdFindNext:
    case kCmdFindPrevious:
        FindAgain(window, command == kCmdFindNext);
        break;
    default:
        if (GoToLandmark(window, command))
            break;
        return WinDefWindowProc(window, msg, mp1, mp2);
    }
    return 0;
}

// Each case hides the other views' windows, shows its own and moves the focus to them. Any other
// value leaves windows and focus as they were.
void ShowView(int32_t view)
{
    switch (view) {
    case kViewHex:
        WinShowWindow(partitionView, FALSE);
        WinShowWindow(bootView, FALSE);
        WinShowWindow(editControl, TRUE);
        WinShowWindow(saveButton, TRUE);
        WinShowWindow(readButton, TRUE);
        WinShowWindow(positionLine, TRUE);
        WinSetFocus(HWND_DESKTOP, editControl);
        break;
    // The GPT shares the partition table's window and the extended boot sector the
    // boot sector's: each draws the view mode, and is redrawn when that changes.
    case kViewPartitionTable:
    case kViewGpt:
        WinShowWindow(editControl, FALSE);
        WinShowWindow(bootView, FALSE);
        WinShowWindow(saveButton, FALSE);
        WinShowWindow(readButton, FALSE);
        WinShowWindow(positionLine, FALSE);
        WinShowWindow(partitionView, TRUE);
        // The whole window is redrawn because it may already be visible with the other view mode's
        // contents.
        WinInvalidateRect(partitionView, nullptr, FALSE);
        WinSetFocus(HWND_DESKTOP, partitionView);
        break;
    case kViewBootSector:
    case kViewExtendedBootSector:
        WinShowWindow(editControl, FALSE);
        WinShowWindow(saveButton, FALSE);
        WinShowWindow(readButton, FALSE);
        WinShowWindow(positionLine, FALSE);
        WinShowWindow(partitionView, FALSE);
        WinShowWindow(bootView, TRUE);
        WinInvalidateRect(bootView, nullptr, FALSE);
        WinSetFocus(HWND_DESKTOP, bootView);
        break;
    default:
        break;
    }
}

void SetViewFonts(HWND client)
{
    // The windows are looked up by id, so all three must already exist.
    for (ULONG id : {kIdEditControl, kIdPartitionView, kIdBootView})
        WinSetPresParam(WinWindowFromID(client, id), PP_FONTNAMESIZE, sizeof kViewFont,
                        const_cast<char *>(kViewFont));
}
