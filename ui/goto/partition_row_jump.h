// SPDX-License-Identifier: Apache-2.0
// The partition table view's rows as ways in: a click on a row, or Enter, reads the
// first sector of the partition the row describes.
#ifndef TARVIN_PARTITION_ROW_JUMP_H
#define TARVIN_PARTITION_ROW_JUMP_H

#include <cstdint>

#include "pmwin.h"

// The row (0-3) a click `fromBottom` pels above the bottom of a view `height` pels
// high falls on, or -1 between and outside the rows.
int PartitionRowAt(int height, int fromBottom);

// Gives the partition table view (an Overlay window) its clicks and Enter; the rest
// goes to the Overlay procedure.
void TakePartitionRowClicks(HWND partitionView);

#endif
