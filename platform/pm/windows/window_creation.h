// SPDX-License-Identifier: Apache-2.0
// Making a window of any class: the record, its widget, WM_CREATE.
#ifndef TARVIN_PM_WINDOW_CREATION_H
#define TARVIN_PM_WINDOW_CREATION_H

#include "window_table.h"

namespace pmwin {

struct NewWindow {
    HWND parent;
    PCSZ className;
    PCSZ text;
    ULONG style;
    LONG x, y, cx, cy;
    HWND owner;
    HWND insertBehind;
    ULONG id;
    PVOID controlData;
};

// NULLHANDLE when the class is unknown, the parent does not exist, or the window
// procedure refuses WM_CREATE.
HWND CreateWindowFrom(const NewWindow &request);

// Attaches the widget to the record and gives it the record's text and state.
void AttachWidget(WindowRecord &record, QWidget *widget);

}  // namespace pmwin

#endif
