// SPDX-License-Identifier: Apache-2.0
#include "partition_dialog.h"

#include "dialog_buttons.h"
#include "resources.h"
#include "session.h"

namespace {

// Bit n of driveMap stands for letter 'A' + n.
constexpr uint32_t kDriveLetters = 26;

// The method the radio buttons stand for while the dialog is open.
int32_t chosenMethod;

void InsertEntry(HWND list, char first)
{
    // An entry is one character and a colon, such as "C:" or "2:".
    const char entry[3] = {first, ':', '\0'};
    WinSendMsg(list, LM_INSERTITEM, MPFROMLONG(LIT_SORTASCENDING), MPFROMP(const_cast<char *>(entry)));
}

void StoreChoice(HWND list)
{
    char entry[3] = {};
    // An entry shorter than two characters leaves the session unchanged and posts no read.
    if (WinQueryWindowText(list, sizeof entry, entry) < 2)
        return;
    if (chosenMethod == kMethodTrackPhysical) {
        // The digit back to a disk number: '2' gives 2.
        sessionState.physicalDisk = static_cast<uint8_t>(entry[0] - '0');
        sessionState.currentDrive = sessionState.physicalDisk;
    } else {
        // The letter to a drive number counted from 1: 'C' gives 3.
        sessionState.logicalDrive = static_cast<uint8_t>(entry[0] - 'A' + 1);
        sessionState.currentDrive = sessionState.logicalDrive;
    }
    sessionState.accessMethod = chosenMethod;
    // Posted rather than sent, so the read runs only after the dialog has ended.
    WinPostMsg(hwndClient, WM_COMMAND, MPFROMSHORT(kCmdReadRun), MPVOID);
}

// Nobody reads the dialog's result: OK stores the choice and posts the read itself, so
// both buttons end the dialog with 1.
void AcceptChoice(HWND dialog)
{
    StoreChoice(WinWindowFromID(dialog, kIdPartitionList));
    EndDialog(dialog);
}

}  // namespace

void FillDriveList(HWND list, int32_t method, uint32_t preselected)
{
    WinSendMsg(list, LM_DELETEALL, MPVOID, MPVOID);
    uint32_t selection = 0;
    if (method == kMethodTrackPhysical) {
        for (uint32_t disk = 1; disk <= sessionState.diskCount; ++disk)
            InsertEntry(list, static_cast<char>('0' + disk));
        // Disks are listed as 1 to diskCount in order, so disk n sits at index n - 1.
        selection = preselected - 1;
    } else {
        for (uint32_t bit = 0; bit < kDriveLetters; ++bit) {
            if ((sessionState.driveMap & (1u << bit)) == 0)
                continue;
            InsertEntry(list, static_cast<char>('A' + bit));
            // The index counts the drives whose letter comes before number `preselected`. With A,
            // C and D present and preselected 4 (D), A and C precede it, so index 2, which is D,
            // is selected. With preselected 2 (B missing), only A precedes it, so C is selected.
            if (bit < preselected - 1)
                ++selection;
        }
    }
    // Scrolls the chosen entry to the top of the list, then selects it.
    WinSendMsg(list, LM_SETTOPINDEX, MPFROMLONG(selection), MPVOID);
    WinSendMsg(list, LM_SELECTITEM, MPFROMLONG(selection), MPFROMLONG(TRUE));
}

MRESULT PartitionDlgProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    const HWND list = WinWindowFromID(dialog, kIdPartitionList);
    switch (msg) {
    case WM_INITDLG:
        // The radio button follows the session, and methods 1 and 2 both check the logical button.
        chosenMethod = sessionState.accessMethod;
        WinSendDlgItemMsg(dialog,
                          chosenMethod == kMethodTrackPhysical ? kIdPartitionPhysical : kIdPartitionLogical,
                          BM_SETCHECK, MPFROMSHORT(1), MPVOID);
        FillDriveList(list, chosenMethod, sessionState.currentDrive);
        return 0;
    case WM_COMMAND:
        return PressDialogButton(dialog, mp1, {{kIdPartitionOk, AcceptChoice}, {kIdPartitionCancel, EndDialog}});
    case WM_CONTROL:
        switch (SHORT1FROMMP(mp1)) {
        case kIdPartitionPhysical:
            chosenMethod = kMethodTrackPhysical;
            // Refilled around the session's disk, so an earlier pick in the list is dropped.
            FillDriveList(list, chosenMethod, sessionState.physicalDisk);
            break;
        case kIdPartitionLogical:
            // The byte access works on every drive; the track access (1) is chosen in
            // dialog 400, so going back to the drives always starts from method 2.
            chosenMethod = kMethodBytesLogical;
            FillDriveList(list, chosenMethod, sessionState.logicalDrive);
            break;
        default:
            break;
        }
        return 0;
    default:
        return WinDefDlgProc(dialog, msg, mp1, mp2);
    }
}
