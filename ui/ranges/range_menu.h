// SPDX-License-Identifier: Apache-2.0
// The menu "~Bereich": sectors saved to a file, loaded from one, compared, and the
// differences stepped through. Each runs under the progress window.
#ifndef TARVIN_RANGE_MENU_H
#define TARVIN_RANGE_MENU_H

#include "pmwin.h"

void SaveRangeFromDialog();
void LoadRangeFromDialog(HWND window);
void CompareFromDialog(HWND window);
// The differing run after the current start; the compare's dialog when none was made.
void ShowNextDifference(HWND window);
// A new machine forgets the last compare.
void ForgetDifferences();

#endif
