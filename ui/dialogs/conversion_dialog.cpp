// SPDX-License-Identifier: Apache-2.0
#include "conversion_dialog.h"

#include "access_methods.h"
#include "dialog_buttons.h"
#include "doscalls.h"
#include "kelmor.h"
#include "messages.h"
#include "number_field.h"
#include "partition_dialog.h"
#include "resources.h"
#include "session.h"

// The button lambdas in ConversionDlgProc cannot capture, since DialogButton holds a plain
// function pointer. They read the method from this global instead.
int32_t conversionMethod;
// Keeps IOCTL or Read/Write while the disks are chosen, so going back to the drives restores it.
int32_t conversionLogicalMethod;

namespace {

void Check(HWND dialog, ULONG id, bool checked)
{
    WinSendDlgItemMsg(dialog, id, BM_SETCHECK, MPFROMSHORT(checked ? 1 : 0), MPVOID);
}

void Enable(HWND dialog, ULONG id, bool enabled)
{
    WinEnableWindow(WinWindowFromID(dialog, id), enabled ? TRUE : FALSE);
}

// The radio button of a logical method: IOCTL for 1, Read/Write for 2.
void CheckLogicalMethod(HWND dialog, int32_t method)
{
    // Exactly one of the two buttons is checked, and any method other than track logical counts as
    // Read/Write.
    Check(dialog, kIdConversionIoctl, method == kMethodTrackLogical);
    Check(dialog, kIdConversionReadWrite, method != kMethodTrackLogical);
}

void Initialise(HWND dialog, HWND list)
{
    conversionMethod = sessionState.accessMethod;
    // A physical session starts the logical choice at the byte method.
    conversionLogicalMethod = sessionState.accessMethod == kMethodTrackLogical ? kMethodTrackLogical
                                                                               : kMethodBytesLogical;
    // The two logical method buttons mean nothing for disks, so they are disabled while the
    // physical method is chosen.
    if (conversionMethod == kMethodTrackPhysical) {
        Check(dialog, kIdConversionPhysical, true);
        Check(dialog, kIdConversionLogical, false);
        Enable(dialog, kIdConversionReadWrite, false);
        Enable(dialog, kIdConversionIoctl, false);
    } else {
        Check(dialog, kIdConversionLogical, true);
        Check(dialog, kIdConversionPhysical, false);
        CheckLogicalMethod(dialog, conversionMethod);
    }
    // In a physical session StoreChoice has set currentDrive to the disk number, so the same
    // preselection serves both kinds of list.
    FillDriveList(list, conversionMethod, sessionState.currentDrive);
}

void ChooseLogicalDrives(HWND dialog, HWND list)
{
    // A click on the choice already made changes neither the list nor the remembered method.
    if (conversionMethod != kMethodTrackPhysical)
        return;
    Check(dialog, kIdConversionLogical, true);
    Check(dialog, kIdConversionPhysical, false);
    Enable(dialog, kIdConversionReadWrite, true);
    Enable(dialog, kIdConversionIoctl, true);
    // Restores whichever logical method was in use before the disks were chosen.
    conversionMethod = conversionLogicalMethod;
    CheckLogicalMethod(dialog, conversionMethod);
    FillDriveList(list, conversionMethod, sessionState.currentDrive);
}

void ChoosePhysicalDisks(HWND dialog, HWND list)
{
    if (conversionMethod == kMethodTrackPhysical)
        return;
    // Saved so that ChooseLogicalDrives can restore it.
    conversionLogicalMethod = conversionMethod;
    Check(dialog, kIdConversionPhysical, true);
    Check(dialog, kIdConversionLogical, false);
    Enable(dialog, kIdConversionReadWrite, false);
    Enable(dialog, kIdConversionIoctl, false);
    conversionMethod = kMethodTrackPhysical;
    // Disks preselect the session's physical disk, since currentDrive may hold a drive-letter
    // number.
    FillDriveList(list, kMethodTrackPhysical, sessionState.physicalDisk);
}

void ChooseLogicalMethod(HWND dialog, int32_t method)
{
    // Acts only when the other logical method is current. With the physical method chosen, or this
    // method already chosen, nothing changes.
    const int32_t other = method == kMethodTrackLogical ? kMethodBytesLogical : kMethodTrackLogical;
    if (conversionMethod != other)
        return;
    CheckLogicalMethod(dialog, method);
    conversionLogicalMethod = method;
    conversionMethod = method;
}

// The first character of the list's field: a drive letter or a disk digit, NUL when empty.
char DriveCharacter(HWND dialog)
{
    // Three bytes hold the letter or digit, the colon and the terminator; only the first is used.
    char entry[3] = {};
    WinQueryWindowText(WinWindowFromID(dialog, kIdConversionList), sizeof entry, entry);
    return entry[0];
}

// Shows the hidden sectors after a successful conversion of a logical method; the
// physical method has none, and says so whatever the result, and neither has a drive
// whose start does not fit 32 bits: no number there would be true.
void ShowHiddenSectors(HWND dialog, int32_t method, uint32_t result, uint32_t hiddenSectors)
{
    // Both blanking cases are tested before success. Any other failure leaves the field's previous
    // number in place.
    if (method == kMethodTrackPhysical || result == KELMOR_ERROR_HIDDEN_SECTORS_TOO_LARGE)
        WinSetWindowText(WinWindowFromID(dialog, kIdConversionHidden), "---");
    else if (result == 0)
        WriteNumberField(dialog, kIdConversionHidden, hiddenSectors);
}

void ShowConversionError(uint32_t result)
{
    if (result == KELMOR_ERROR_HIDDEN_SECTORS_TOO_LARGE)
        ShowMessage(MsgHiddenSectorsTooLarge, MsgStyleError);
    else
        ShowMessage(MsgConvertError, MsgStyleError, result);
}

uint32_t SectorToChs(int32_t method, char drive, uint32_t rba, ChsAddress *chs, uint32_t *hiddenSectors)
{
    // An unknown method gives ERROR_INVALID_PARAMETER, which then shows as a conversion error.
    const AccessMethodCalls *calls = CallsOfMethod(method);
    return calls ? calls->sectorToChs(drive, rba, chs, hiddenSectors) : ERROR_INVALID_PARAMETER;
}

uint32_t ChsToSector(int32_t method, char drive, const ChsAddress *chs, uint32_t *rba, uint32_t *hiddenSectors)
{
    const AccessMethodCalls *calls = CallsOfMethod(method);
    return calls ? calls->chsToSector(drive, chs, rba, hiddenSectors) : ERROR_INVALID_PARAMETER;
}

}  // namespace

int ConvertSectorToChs(HWND dialog, int32_t method)
{
    uint32_t rba = 0;
    const int haveRba = ReadNumberField(dialog, kIdConversionRba, &rba);
    const char drive = DriveCharacter(dialog);
    if (!haveRba) {
        ShowMessage(MsgFieldFormat, MsgStyleNotice);
        return 0;
    }
    ChsAddress chs = {};
    uint32_t hiddenSectors = 0;
    const uint32_t result = SectorToChs(method, drive, rba, &chs, &hiddenSectors);
    // Shown before the error check, because the too-large result has its own field text to set.
    ShowHiddenSectors(dialog, method, result, hiddenSectors);
    if (result != 0) {
        ShowConversionError(result);
        // Returns 1 even on failure: the fields held numbers, and the error has been shown.
        return 1;
    }
    WriteNumberField(dialog, kIdConversionCylinder, chs.cylinder);
    WriteNumberField(dialog, kIdConversionHead, chs.head);
    WriteNumberField(dialog, kIdConversionSector, chs.sector);
    return 1;
}

int ConvertChsToSector(HWND dialog, int32_t method)
{
    ChsAddress chs = {};
    const int haveCylinder = ReadNumberField(dialog, kIdConversionCylinder, &chs.cylinder);
    const int haveHead = ReadNumberField(dialog, kIdConversionHead, &chs.head);
    const int haveSector = ReadNumberField(dialog, kIdConversionSector, &chs.sector);
    const char drive = DriveCharacter(dialog);
    if (!haveCylinder || !haveHead || !haveSector) {
        ShowMessage(MsgFieldFormat, MsgStyleNotice);
        return 0;
    }
    uint32_t rba = 0;
    uint32_t hiddenSectors = 0;
    const uint32_t result = ChsToSector(method, drive, &chs, &rba, &hiddenSectors);
    ShowHiddenSectors(dialog, method, result, hiddenSectors);
    if (result != 0) {
        ShowConversionError(result);
        return 1;
    }
    WriteNumberField(dialog, kIdConversionRba, rba);
    return 1;
}

MRESULT ConversionDlgProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    // Looked up for every message, though only the init and control cases use it.
    const HWND list = WinWindowFromID(dialog, kIdConversionList);
    switch (msg) {
    case WM_INITDLG:
        Initialise(dialog, list);
        return 0;
    case WM_CONTROL:
        // Only the control id in mp1's low word is looked at.
        switch (SHORT1FROMMP(mp1)) {
        case kIdConversionLogical:
            ChooseLogicalDrives(dialog, list);
            break;
        case kIdConversionPhysical:
            ChoosePhysicalDisks(dialog, list);
            break;
        case kIdConversionIoctl:
            ChooseLogicalMethod(dialog, kMethodTrackLogical);
            break;
        case kIdConversionReadWrite:
            ChooseLogicalMethod(dialog, kMethodBytesLogical);
            break;
        default:
            break;
        }
        return 0;
    case WM_COMMAND:
        // Conversions leave the dialog open. Only Close ends it, and Escape's DID_CANCEL matches
        // no button.
        return PressDialogButton(dialog, mp1,
                                 {{kIdConversionToChs, [](HWND d) { ConvertSectorToChs(d, conversionMethod); }},
                                  {kIdConversionToRba, [](HWND d) { ConvertChsToSector(d, conversionMethod); }},
                                  {kIdConversionClose, EndDialog}});
    default:
        return WinDefDlgProc(dialog, msg, mp1, mp2);
    }
}
