// SPDX-License-Identifier: Apache-2.0
#include "differences.h"

#include <algorithm>
#include <string>

#include "dialog_buttons.h"
#include "hit_placement.h"
#include "run_reading.h"
#include "range_messages.h"
#include "resources.h"
#include "sector_size.h"
#include "session.h"

Differences differences;

namespace {

// Stays -1 when the dialog closes without Lesen.
constexpr LONG kNoRunPicked = -1;
LONG pickedRun = kNoRunPicked;

// The difference last read and where the current run was put for it: near the device's
// end the run is moved back before the difference, so its start alone would find the
// same difference again.
struct ShownDifference {
    bool valid = false;
    uint64_t first = 0;
    uint32_t start = 0;
    uint32_t drive = 0;
    int32_t method = 0;
};
ShownDifference shown;

// If another command moves the run or changes the drive or method, stepping falls back to the
// current run's start.
bool StillShown()
{
    return shown.valid && sessionState.startSector == shown.start && sessionState.currentDrive == shown.drive &&
           sessionState.accessMethod == shown.method;
}

SearchedDevice ComparedDevice()
{
    SearchedDevice device;
    device.name = differences.device;
    // A digit names a disk, and anything else a drive.
    device.isDisk = differences.device >= '0' && differences.device <= '9';
    device.sectors = std::min(differences.deviceSectors, kReachableSectors);
    return device;
}

RunDevice CurrentDevice()
{
    return FindRunDevice(sessionState.currentDrive, sessionState.accessMethod);
}

// The run's first sector becomes the start of the current run, which keeps its count.
void ReadDifference(HWND window, const sectorrange::SectorRun &run)
{
    // The difference's byte offset and one sector's length go to PlaceHit, which picks the drive,
    // method and start for a run of sessionState.sectorCount sectors.
    const HitRun placed = PlaceHit(ComparedDevice(), CurrentDevice(), sessionState.accessMethod,
                                   run.first * kSectorSize, kSectorSize, sessionState.sectorCount);
    MoveSessionTo(placed);
    // The difference's own first sector is kept beside the placed start. The next step then begins
    // after it, even when the run was moved back before it.
    shown = {true, run.first, placed.start, placed.drive, placed.method};
    ReadRunAndShowHex(window);
}

void ListRuns(HWND dialog)
{
    // These are the compare's totals, not the kept list, so they may exceed the number of items.
    const std::string summary = RangeText(RangeMsgDifferencesSummary, {std::to_string(differences.runCount),
                                                                       std::to_string(differences.sectorCount)});
    WinSetWindowText(WinWindowFromID(dialog, kIdDifferencesSummary), summary.c_str());
    // Items are inserted in runs order, so a list index is a runs index, which Pick and
    // ShowDifferencesDialog rely on.
    for (const sectorrange::SectorRun &run : differences.runs) {
        const std::string item = RangeText(RangeMsgDifferenceItem, {std::to_string(run.first), std::to_string(run.count)});
        WinSendDlgItemMsg(dialog, kIdDifferencesList, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(item.c_str()));
    }
    // The first item is preselected, so Lesen with no choice reads the first run.
    WinSendDlgItemMsg(dialog, kIdDifferencesList, LM_SELECTITEM, MPFROMSHORT(0), MPFROMLONG(TRUE));
}

void Pick(HWND dialog)
{
    // LM_QUERYSELECTION gives the first selected index, or a negative value when none is selected.
    pickedRun = static_cast<LONG>(LONGFROMMR(
        WinSendDlgItemMsg(dialog, kIdDifferencesList, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), MPVOID)));
    WinDismissDlg(dialog, DID_OK);
}

void Close(HWND dialog)
{
    WinDismissDlg(dialog, DID_CANCEL);
}

MRESULT DifferencesDlgProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_INITDLG:
        ListRuns(dialog);
        return 0;
    case WM_COMMAND:
        return PressDialogButton(dialog, mp1, {{kIdDifferencesShow, Pick}, {kIdDifferencesClose, Close}});
    default:
        return WinDefDlgProc(dialog, msg, mp1, mp2);
    }
}

}  // namespace

void ShowDifferencesDialog(HWND window)
{
    // Reset first, so closing the dialog or an earlier pick leaves nothing to read.
    pickedRun = kNoRunPicked;
    WinDlgBox(HWND_DESKTOP, hwndFrame, DifferencesDlgProc, NULLHANDLE, kDlgDifferences, nullptr);
    // The index is checked before use; a negative or out-of-range index reads nothing.
    if (pickedRun >= 0 && static_cast<size_t>(pickedRun) < differences.runs.size())
        ReadDifference(window, differences.runs[static_cast<size_t>(pickedRun)]);
}

bool StepToNextDifference(HWND window)
{
    // Example: with runs at sectors 10, 50 and 90, and 50 read last and still shown, the loop
    // reads 90. Once 90 has been read, it returns false.
    const uint64_t start =
        StillShown() ? shown.first : RunStartOn(ComparedDevice(), CurrentDevice(), sessionState.startSector);
    for (const sectorrange::SectorRun &run : differences.runs) {
        // Strictly after, so the difference read last is not found again. Runs are in order, so
        // the first match is the nearest.
        if (run.first > start) {
            ReadDifference(window, run);
            return true;
        }
    }
    return false;
}
