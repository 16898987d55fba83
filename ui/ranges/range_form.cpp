// SPDX-License-Identifier: Apache-2.0
#include "range_form.h"

#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <string>

#include "cp437_text.h"
#include "dialog_buttons.h"
#include "machine.h"
#include "messages.h"
#include "range_import.h"
#include "range_messages.h"
#include "resources.h"
#include "run_position.h"
#include "sector_size.h"
#include "session.h"

RangeForm rangeForm;

namespace {

enum class Kind { Save, Load, Compare };

// A path as long as the system takes; the number fields hold any 64-bit sector.
constexpr SHORT kFileChars = PATH_MAX - 1;
// 2^64 - 1 is 18446744073709551615, which has 20 digits.
constexpr SHORT kNumberChars = 20;

std::string FieldText(HWND dialog, ULONG id)
{
    // Sized for the longest field, the file name. The length WinQueryWindowText returns trims it,
    // and zero or less gives an empty string.
    std::string text(kFileChars + 1, '\0');
    const LONG length = WinQueryWindowText(WinWindowFromID(dialog, id), static_cast<LONG>(text.size()), text.data());
    text.resize(length > 0 ? static_cast<size_t>(length) : 0);
    return text;
}

// Decimal digits with blanks around them, nothing else, at most 2^64 - 1.
bool ParseSectorNumber(const std::string &text, uint64_t *value)
{
    // Only leading and trailing blanks are skipped; a blank between digits fails the digit test.
    const size_t begin = text.find_first_not_of(' ');
    const size_t end = text.find_last_not_of(' ');
    if (begin == std::string::npos)
        return false;
    uint64_t number = 0;
    for (size_t i = begin; i <= end; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9')
            return false;
        const uint64_t digit = static_cast<uint64_t>(c - '0');
        // Checked before multiplying. After 1844674407370955161, the digit 5 gives exactly
        // UINT64_MAX and is taken, while 6 is refused.
        if (number > (UINT64_MAX - digit) / 10)
            return false;
        number = number * 10 + digit;
    }
    *value = number;
    return true;
}

bool IsChecked(HWND dialog, ULONG id)
{
    // BM_QUERYCHECK replies nonzero for a checked box.
    return WinSendDlgItemMsg(dialog, id, BM_QUERYCHECK, MPVOID, MPVOID) != nullptr;
}

void Check(HWND dialog, ULONG id)
{
    WinSendDlgItemMsg(dialog, id, BM_SETCHECK, MPFROMSHORT(1), MPVOID);
}

// The machine's drives and disks as "C:", "1:", the one named `selected` chosen.
void ListDevices(HWND dialog, ULONG id, char selected)
{
    // Devices whose query fails are left out of the list.
    const uint32_t count = MachineDeviceCount();
    for (uint32_t i = 0; i < count; ++i) {
        MachineDevice device = {};
        if (MachineQueryDevice(i, &device) != 0)
            continue;
        const std::string name = std::string(1, device.name) + ":";
        WinSendDlgItemMsg(dialog, id, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(name.c_str()));
        if (device.name == selected)
            WinSendDlgItemMsg(dialog, id, LM_SELECTITEM, MPFROMSHORT(i), MPFROMLONG(TRUE));
    }
}

char ListedDevice(HWND dialog, ULONG id)
{
    const LONG index = static_cast<LONG>(LONGFROMMR(WinSendDlgItemMsg(dialog, id, LM_QUERYSELECTION,
                                                                      MPFROMSHORT(LIT_FIRST), MPVOID)));
    if (index < 0)
        return '\0';
    // Items are a name and ':', so four bytes hold one with its NUL, and the first character is
    // the device name. No selection gives '\0', which Accept refuses.
    char name[4] = {};
    WinSendDlgItemMsg(dialog, id, LM_QUERYITEMTEXT, MPFROM2SHORT(index, sizeof name), MPFROMP(name));
    return name[0];
}

void FollowToEnd(HWND dialog)
{
    // With to-end checked, the count field is disabled, because FitRange computes the count
    // instead.
    WinEnableWindow(WinWindowFromID(dialog, kIdRangeCount), IsChecked(dialog, kIdRangeToEnd) ? FALSE : TRUE);
}

void Show(HWND dialog, Kind kind)
{
    const RunDevice current = FindRunDevice(sessionState.currentDrive, sessionState.accessMethod);
    // Set before the texts, so a longer file name or number is not cut to the field's earlier
    // limit.
    WinSendDlgItemMsg(dialog, kIdRangeFile, EM_SETTEXTLIMIT, MPFROMSHORT(kFileChars), MPVOID);
    WinSendDlgItemMsg(dialog, kIdRangeFirst, EM_SETTEXTLIMIT, MPFROMSHORT(kNumberChars), MPVOID);
    ListDevices(dialog, kIdRangeDevice, current.name);
    WinSetWindowText(WinWindowFromID(dialog, kIdRangeFirst), std::to_string(sessionState.startSector).c_str());
    WinSetWindowText(WinWindowFromID(dialog, kIdRangeFile), rangeForm.typedFile.c_str());
    // The load dialog has no count, to-end or other-side fields; CheckImport takes its count from
    // the file.
    if (kind == Kind::Load)
        return;
    WinSendDlgItemMsg(dialog, kIdRangeCount, EM_SETTEXTLIMIT, MPFROMSHORT(kNumberChars), MPVOID);
    WinSetWindowText(WinWindowFromID(dialog, kIdRangeCount), std::to_string(sessionState.sectorCount).c_str());
    if (rangeForm.toEnd)
        Check(dialog, kIdRangeToEnd);
    FollowToEnd(dialog);
    // Only the compare dialog has the other side.
    if (kind != Kind::Compare)
        return;
    ListDevices(dialog, kIdRangeOtherList, rangeForm.otherDevice);
    Check(dialog, rangeForm.otherIsFile ? kIdRangeOtherFile : kIdRangeOtherDevice);
}

uint16_t Refuse(RangeMessage message, std::initializer_list<std::string> values = {})
{
    return ShowRangeMessage(message, MsgStyleNotice, values);
}

// The range [first, first + count) of `sectors`; with toEnd, count is what is left.
bool FitRange(RangeForm &form, uint64_t sectors)
{
    // Example: with 1000 sectors and first 990, to-end gives count 10. First 1000 gives count 0
    // and is refused below.
    if (form.toEnd)
        form.count = form.first < sectors ? sectors - form.first : 0;
    // Written as count > sectors - first, so first + count cannot overflow. first >= sectors is
    // tested before the subtraction, so it cannot wrap. Example: first 990 with count 20 of 1000
    // is refused.
    if (form.first >= sectors || form.count > sectors - form.first) {
        Refuse(RangeMsgPastEnd);
        return false;
    }
    return true;
}

bool CheckImport(RangeForm &form)
{
    // The path goes in as UTF-8, while the messages below show typedFile as the user typed it.
    const sectorrange::ImportPlan plan = sectorrange::PlanImport({form.FilePath(), form.DeviceName(), form.first});
    const std::string file = form.typedFile;
    switch (plan.outcome.problem) {
    case sectorrange::RangeProblem::None:
        // For a load, the count is the file's sectors, taken from the plan.
        form.count = plan.count;
        return true;
    case sectorrange::RangeProblem::PastEnd:
        Refuse(RangeMsgPastEnd);
        return false;
    case sectorrange::RangeProblem::FileNotWholeSectors:
        Refuse(RangeMsgFileNotWholeSectors, {file});
        return false;
    case sectorrange::RangeProblem::FileEmpty:
        Refuse(RangeMsgFileEmpty, {file});
        return false;
    case sectorrange::RangeProblem::FileTooLarge:
        Refuse(RangeMsgFileTooLarge, {file});
        return false;
    default:
        // Any other problem shows the file together with the plan's code.
        Refuse(RangeMsgFileUnusable, {file, std::to_string(plan.outcome.code)});
        return false;
    }
}

// The other side must hold the whole range: a file whole sectors of it, a device as many.
bool CheckOtherSide(const RangeForm &form)
{
    uint64_t sectors = 0;
    if (form.otherIsFile) {
        struct stat status {};
        if (stat(form.FilePath().c_str(), &status) != 0) {
            Refuse(RangeMsgFileUnusable, {form.typedFile, std::to_string(errno)});
            return false;
        }
        // A partial last sector does not count.
        sectors = static_cast<uint64_t>(status.st_size) / kSectorSize;
    } else {
        // A device the machine does not list gives 0. That holds no range, because count is above
        // 0 once FitRange has passed.
        sectors = DeviceSectors(form.otherDevice);
    }
    if (sectors < form.count) {
        Refuse(RangeMsgOtherTooShort);
        return false;
    }
    return true;
}

void Accept(HWND dialog, Kind kind)
{
    // Works on a copy. rangeForm is replaced only when every check passes, so a refused OK keeps
    // the dialog open and the last accepted values unchanged.
    RangeForm form = rangeForm;
    form.device = ListedDevice(dialog, kIdRangeDevice);
    form.typedFile = FieldText(dialog, kIdRangeFile);
    form.toEnd = kind != Kind::Load && IsChecked(dialog, kIdRangeToEnd);
    if (kind == Kind::Compare) {
        form.otherIsFile = IsChecked(dialog, kIdRangeOtherFile);
        form.otherDevice = ListedDevice(dialog, kIdRangeOtherList);
    }
    // The count field is parsed only for save or compare without to-end; otherwise form.count
    // keeps its value.
    const bool countRead = kind == Kind::Load || form.toEnd || ParseSectorNumber(FieldText(dialog, kIdRangeCount), &form.count);
    // Format problems are checked first. They are a bad number, count 0 without to-end, no device
    // chosen, or a compare against a device with none chosen.
    if (!ParseSectorNumber(FieldText(dialog, kIdRangeFirst), &form.first) || !countRead ||
        (!form.toEnd && kind != Kind::Load && form.count == 0) || form.device == '\0' ||
        (kind == Kind::Compare && !form.otherIsFile && form.otherDevice == '\0')) {
        ShowMessage(MsgFieldFormat, MsgStyleNotice);
        return;
    }
    // A file is needed for save and load, and for compare only when the other side is a file.
    if (form.typedFile.empty() && (kind != Kind::Compare || form.otherIsFile)) {
        Refuse(RangeMsgFileMissing);
        return;
    }
    // Load checks the file against the device; save and compare check the range against the
    // device's size.
    if (kind == Kind::Load ? !CheckImport(form) : !FitRange(form, DeviceSectors(form.device)))
        return;
    if (kind == Kind::Compare && !CheckOtherSide(form))
        return;
    rangeForm = form;
    WinDismissDlg(dialog, DID_OK);
}

void Cancel(HWND dialog)
{
    WinDismissDlg(dialog, DID_CANCEL);
}

// OK runs Accept, which dismisses the dialog only when every check passes; Cancel goes through
// PressDialogButton.
MRESULT RangeDlgProc(Kind kind, HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_INITDLG:
        Show(dialog, kind);
        return 0;
    case WM_COMMAND:
        if (SHORT1FROMMP(mp1) == kIdRangeOk) {
            Accept(dialog, kind);
            return 0;
        }
        return PressDialogButton(dialog, mp1, {{kIdRangeCancel, Cancel}});
    case WM_CONTROL:
        // Any control notice, such as a click on the to-end box, refreshes whether the count field
        // is enabled.
        if (kind != Kind::Load)
            FollowToEnd(dialog);
        return 0;
    default:
        return WinDefDlgProc(dialog, msg, mp1, mp2);
    }
}


}  // namespace

std::string RangeForm::FilePath() const
{
    // typedFile is in code page 437 as the field holds it; the result is the UTF-8 name the file
    // system uses.
    return Utf8FromCp437(typedFile);
}

uint64_t DeviceSectors(char name)
{
    // The first listed device with that name wins; devices whose query fails are skipped.
    const uint32_t count = MachineDeviceCount();
    for (uint32_t i = 0; i < count; ++i) {
        MachineDevice device = {};
        if (MachineQueryDevice(i, &device) == 0 && device.name == name)
            return device.sectorCount;
    }
    return 0;
}

// Each of the three wrappers fixes the Kind for the shared RangeDlgProc.
MRESULT SaveRangeDlgProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    return RangeDlgProc(Kind::Save, dialog, msg, mp1, mp2);
}

MRESULT LoadRangeDlgProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    return RangeDlgProc(Kind::Load, dialog, msg, mp1, mp2);
}

MRESULT CompareRangeDlgProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    return RangeDlgProc(Kind::Compare, dialog, msg, mp1, mp2);
}
