// SPDX-License-Identifier: Apache-2.0
// Dialog 400: the run's start sector and count, and the category-8 access for a drive.
#ifndef TARVIN_SECTOR_DIALOG_H
#define TARVIN_SECTOR_DIALOG_H

#include "pmwin.h"

MRESULT SectorDlgProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2);

#endif
