// SPDX-License-Identifier: Apache-2.0
// Dialog 600 "Suchen": shows findSettings, and on OK with a pattern the search's core
// takes, stores them and ends with DID_OK; a refused pattern is named in a box and the
// dialog stays open. Cancel ends it with DID_CANCEL and keeps the settings.
#ifndef TARVIN_SEARCH_DIALOG_H
#define TARVIN_SEARCH_DIALOG_H

#include "pmwin.h"

MRESULT SearchDlgProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2);

#endif
