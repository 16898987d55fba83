// SPDX-License-Identifier: Apache-2.0
// Dialog 500: converts between RBA and cylinder/head/sector on any drive or disk.
// It only calculates: nothing of the session changes.
#ifndef TARVIN_CONVERSION_DIALOG_H
#define TARVIN_CONVERSION_DIALOG_H

#include <cstdint>
#include "pmwin.h"

// The method of the next conversion (1, 2, 3) and the logical method to return to
// from the disks (1, 2); set afresh each time the dialog opens.
extern int32_t conversionMethod;
extern int32_t conversionLogicalMethod;

MRESULT ConversionDlgProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2);

// RBA field into the three CHS fields; 0 when the RBA field holds no number, else 1.
int ConvertSectorToChs(HWND dialog, int32_t method);
// The three CHS fields into the RBA field; 0 when one of them holds no number, else 1.
int ConvertChsToSector(HWND dialog, int32_t method);

#endif
