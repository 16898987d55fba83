// SPDX-License-Identifier: Apache-2.0
// What dialogs 900 (save), 910 (load) and 920 (compare) took: checked against the
// devices and the file before they close, so a command that follows only runs it.
#ifndef TARVIN_RANGE_FORM_H
#define TARVIN_RANGE_FORM_H

#include <cstdint>
#include <string>

#include "pmwin.h"

struct RangeForm {
    char device = '\0';   // the machine's name: a drive letter, or the disk's digit
    uint64_t first = 0;
    uint64_t count = 0;   // for a load, the file's sectors
    bool toEnd = false;
    std::string typedFile;  // code page 437, as the entry field holds it
    bool otherIsFile = true;
    char otherDevice = '\0';

    std::string DeviceName() const { return std::string(1, device) + ":"; }
    std::string OtherDeviceName() const { return std::string(1, otherDevice) + ":"; }
    // The file's path as the file system names it (UTF-8).
    std::string FilePath() const;
};

// The last values taken; a dialog opens with them, the device and first sector from the
// current run.
extern RangeForm rangeForm;

// Sectors of the machine's device `name`, or 0 when it has none.
uint64_t DeviceSectors(char name);

MRESULT SaveRangeDlgProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT LoadRangeDlgProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT CompareRangeDlgProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2);

#endif
