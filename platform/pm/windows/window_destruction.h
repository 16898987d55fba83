// SPDX-License-Identifier: Apache-2.0
// Destroying a window and everything under it.
#ifndef TARVIN_PM_WINDOW_DESTRUCTION_H
#define TARVIN_PM_WINDOW_DESTRUCTION_H

#include "pmwin.h"

namespace pmwin {

// Sends WM_DESTROY to the window and its descendants, forgets them and deletes
// the widget at once. Only for callers that are not inside one of its events.
void DestroyWindowNow(HWND hwnd);

}  // namespace pmwin

#endif
