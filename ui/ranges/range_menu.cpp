// SPDX-License-Identifier: Apache-2.0
#include "range_menu.h"

#include <algorithm>
#include <string>

#include "differences.h"
#include "machine.h"
#include "run_reading.h"
#include "messages.h"
#include "range_export.h"
#include "range_form.h"
#include "range_import.h"
#include "range_progress.h"
#include "resources.h"
#include "run_position.h"
#include "session.h"

namespace {

using sectorrange::RangeEnd;
using sectorrange::RangeProblem;

// Shows the dialog modally, owned by the main frame; true only when it closed with OK, so cancel
// and every other result mean nothing to do. Callers copy rangeForm only after a true result.
bool RunDialog(PFNWP proc, ULONG id)
{
    return WinDlgBox(HWND_DESKTOP, hwndFrame, proc, NULLHANDLE, id, nullptr) == DID_OK;
}

// What went wrong after the dialog's checks passed (the medium or the file changed, a
// read failed, the machine refused the write).
void ShowProblem(const sectorrange::RangeOutcome &outcome, const RangeForm &form)
{
    // The number is used only by the read, write and file-unusable texts; the others ignore it.
    const std::string code = std::to_string(outcome.code);
    switch (outcome.problem) {
    case RangeProblem::ReadFailed:
    case RangeProblem::DeviceUnusable:
        ShowRangeMessage(RangeMsgReadFailed, MsgStyleError, {code});
        break;
    case RangeProblem::WriteRefused:
        ShowRangeMessage(RangeMsgWriteRefused, MsgStyleError, {code});
        break;
    case RangeProblem::PastEnd:
    // An unknown device gets the same past-end text as a range that runs off the device.
    case RangeProblem::NoSuchDevice:
        ShowRangeMessage(RangeMsgPastEnd, MsgStyleError);
        break;
    case RangeProblem::OtherTooShort:
        ShowRangeMessage(RangeMsgOtherTooShort, MsgStyleError);
        break;
    case RangeProblem::FileNotWholeSectors:
        ShowRangeMessage(RangeMsgFileNotWholeSectors, MsgStyleError, {form.typedFile});
        break;
    case RangeProblem::FileEmpty:
        ShowRangeMessage(RangeMsgFileEmpty, MsgStyleError, {form.typedFile});
        break;
    case RangeProblem::FileTooLarge:
        ShowRangeMessage(RangeMsgFileTooLarge, MsgStyleError, {form.typedFile});
        break;
    case RangeProblem::FileUnusable:
    // None should not reach this point; it falls back to the file-unusable text with whatever code
    // came with it.
    case RangeProblem::None:
        ShowRangeMessage(RangeMsgFileUnusable, MsgStyleError, {form.typedFile, code});
        break;
    }
}

// Where a device's sectors lie: its disk and its first sector there; a volume without
// a table is its own.
struct Extent {
    // The drive letter itself, or for a drive inside a partition table the disk's digit ('0' +
    // disk number).
    char owner;
    // First sector of the device on `owner`; 0 when the device is its own owner.
    uint64_t start;
};

// Uses the first machine device with this name. A drive that sits on a disk maps to that disk and
// its start, e.g. drive C on disk 1 from sector 63 gives {'1', 63}. Physical disks, volumes
// without a table and names the machine does not know map to themselves from 0.
Extent ExtentOf(char name)
{
    const uint32_t count = MachineDeviceCount();
    for (uint32_t i = 0; i < count; ++i) {
        MachineDevice device = {};
        if (MachineQueryDevice(i, &device) != 0 || device.name != name)
            continue;
        if (device.isPhysicalDisk == 0 && device.disk != 0)
            return {static_cast<char>('0' + device.disk), device.startSector};
        return {name, 0};
    }
    return {name, 0};
}

// Whether the loaded sectors lie under the current run, on its device or its disk.
bool LoadTouchedCurrentRun(const RangeForm &form, uint64_t written)
{
    const RunDevice current = FindRunDevice(sessionState.currentDrive, sessionState.accessMethod);
    const Extent target = ExtentOf(form.device);
    const Extent shown = ExtentOf(current.name);
    // Sectors on different disks or tableless volumes can never overlap.
    if (target.owner != shown.owner)
        return false;
    const uint64_t loadedBegin = target.start + form.first;
    const uint64_t shownBegin = shown.start + sessionState.startSector;
    // Both sides are half-open spans on the common owner. Example: 10 sectors loaded at C:100 with
    // C on disk 1 from 63 give [163, 173); a shown run of disk 1 from 170 for 16 sectors gives
    // [170, 186); 163 < 186 and 170 < 173, so the hex view is reread.
    return loadedBegin < shownBegin + sessionState.sectorCount && shownBegin < loadedBegin + written;
}

}  // namespace

void SaveRangeFromDialog()
{
    if (!RunDialog(SaveRangeDlgProc, kDlgSaveRange))
        return;
    // The form is copied once so the run and the messages after it all use the same values.
    const RangeForm form = rangeForm;
    sectorrange::ExportResult result;
    // `result` is captured by reference and read only after this call returns.
    RunRangeWithProgress(RangeMsgSaveTitle, form, [&](const sectorrange::RunControl &control) {
        result = sectorrange::ExportRange({form.DeviceName(), form.first, form.count, false, form.FilePath()}, control);
    });
    // Cancelled and Done runs show nothing here; the map notice below is checked separately, so it
    // can follow an error box.
    if (result.outcome.end == RangeEnd::Refused || result.outcome.end == RangeEnd::Failed)
        ShowProblem(result.outcome, form);
    // The notice gives how many sectors were saved as zeros and the map file's path, derived from
    // the name the user typed.
    if (result.mapWritten)
        ShowRangeMessage(RangeMsgMapWritten, MsgStyleNotice,
                         {std::to_string(result.unreadableSectors), sectorrange::MapPathOf(form.typedFile)});
}

void LoadRangeFromDialog(HWND window)
{
    if (!RunDialog(LoadRangeDlgProc, kDlgLoadRange))
        return;
    const RangeForm form = rangeForm;
    // Nothing is written until the user confirms; any button other than OK ends the command.
    const uint16_t answer = ShowRangeMessage(
        RangeMsgConfirmLoad, MsgStyleConfirm,
        {std::to_string(form.count), form.typedFile, form.DeviceName(), std::to_string(form.first)});
    if (answer != MBID_OK)
        return;
    sectorrange::RangeOutcome outcome;
    RunRangeWithProgress(RangeMsgLoadTitle, form, [&](const sectorrange::RunControl &control) {
        outcome = sectorrange::ImportFile({form.FilePath(), form.DeviceName(), form.first}, control);
    });
    // A finished load counts the whole form; a cancelled or failed one counts only the sectors
    // reported done. So even a partial load refreshes the hex view when it hit the shown run.
    if (LoadTouchedCurrentRun(form, outcome.end == RangeEnd::Done ? form.count : outcome.sectorsDone))
        ReadRunAndShowHex(window);
    // A cancel reports how far the load got; every other end except Done is shown as a problem.
    if (outcome.end == RangeEnd::Cancelled)
        ShowRangeMessage(RangeMsgLoadStopped, MsgStyleNotice, {std::to_string(outcome.sectorsDone)});
    else if (outcome.end != RangeEnd::Done)
        ShowProblem(outcome, form);
}

void CompareFromDialog(HWND window)
{
    if (!RunDialog(CompareRangeDlgProc, kDlgCompareRange))
        return;
    const RangeForm form = rangeForm;
    // The result is built locally and replaces the global `differences` only when the compare was
    // not refused or failed, so a failed compare keeps the previous one.
    Differences found;
    found.device = form.device;
    found.deviceSectors = DeviceSectors(form.device);
    sectorrange::CompareResult result;
    // The other side is the typed file when otherIsFile is set, otherwise the second device.
    const sectorrange::CompareRequest request{form.DeviceName(),
                                              form.otherIsFile ? form.FilePath() : form.OtherDeviceName(),
                                              form.otherIsFile, form.first, form.count, true};
    RunRangeWithProgress(RangeMsgCompareTitle, form, [&](const sectorrange::RunControl &control) {
        result = sectorrange::CompareRange(
            request,
            [&found](const sectorrange::SectorRun &run) {
                // Only the first kKeptDifferences runs are stored; differingRuns and
                // differingSectors still count every run.
                if (found.runs.size() < kKeptDifferences)
                    found.runs.push_back(run);
            },
            control);
    });
    if (result.outcome.end == RangeEnd::Refused || result.outcome.end == RangeEnd::Failed) {
        ShowProblem(result.outcome, form);
        return;
    }
    // A cancelled compare is stored as valid too, with the runs found before the cancel.
    found.valid = true;
    found.runCount = result.differingRuns;
    found.sectorCount = result.differingSectors;
    differences = std::move(found);
    if (differences.runs.empty()) {
        // Only a compare that ran to its end says there is no difference; a cancelled one without
        // runs returns silently.
        if (result.outcome.end == RangeEnd::Done)
            ShowRangeMessage(RangeMsgNoDifference, MsgStyleNotice);
        return;
    }
    ShowDifferencesDialog(window);
}

void ShowNextDifference(HWND window)
{
    // Without a stored compare, the compare dialog runs instead of the step.
    if (!differences.valid) {
        CompareFromDialog(window);
        return;
    }
    // StepToNextDifference returns false when no stored run lies ahead; that case gets a notice.
    if (!StepToNextDifference(window))
        ShowRangeMessage(RangeMsgNoFurtherDifference, MsgStyleNotice);
}

void ForgetDifferences()
{
    differences = Differences{};
}
