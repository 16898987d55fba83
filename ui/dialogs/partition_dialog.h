// SPDX-License-Identifier: Apache-2.0
// Dialog 300: choose a logical drive or a physical disk, and with it the access method.
#ifndef TARVIN_PARTITION_DIALOG_H
#define TARVIN_PARTITION_DIALOG_H

#include <cstdint>
#include "pmwin.h"

MRESULT PartitionDlgProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2);

// Fills the list with the drives (methods 1, 2) or disks (method 3) of the machine and
// selects number `preselected` (from 1), or the next existing drive after it.
void FillDriveList(HWND list, int32_t method, uint32_t preselected);

#endif
