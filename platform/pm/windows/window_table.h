// SPDX-License-Identifier: Apache-2.0
// The table of windows: a handle is a number into it. Every window the layer knows
// has one record here, whatever Qt widget stands behind it.
#ifndef TARVIN_PM_WINDOW_TABLE_H
#define TARVIN_PM_WINDOW_TABLE_H

#include <QPointer>
#include <QWidget>
#include <string>
#include <vector>

#include "pmresources.h"

namespace pmwin {

enum class Kind { Frame, Client, Dialog, Button, Static, EntryField, ComboBox, Mle };

struct WindowRecord {
    HWND hwnd = NULLHANDLE;
    Kind kind = Kind::Client;
    std::string className;
    PFNWP proc = nullptr;       // the program's procedure, or the layer's for a control
    ULONG classStyle = 0;
    ULONG style = 0;
    ULONG id = 0;
    std::string text;           // code page 437, as given
    HWND parent = NULLHANDLE;   // HWND_DESKTOP for top-level windows
    HWND owner = NULLHANDLE;
    LONG x = 0, y = 0, cx = 0, cy = 0;  // in parent coordinates, origin lower left
    bool visible = false;
    QPointer<QWidget> widget;
    int decorationHeight = 0;   // top-level: title bar and borders the last placement allowed for
    bool awaitingDecorations = false;  // top-level: placed before the window manager put them on

    HWND client = NULLHANDLE;   // frame: its client window
    const AccelTable *accelerators = nullptr;  // frame

    bool dismissed = false;     // dialog: WinDismissDlg was called
    ULONG result = 0;           // dialog: its result
    ULONG defaultButton = 0;    // dialog: id of the BS_DEFAULT button
};

WindowRecord *FindWindow(HWND hwnd);
WindowRecord &AddWindow(Kind kind);        // a new record with a fresh handle
void RemoveWindow(HWND hwnd);
std::vector<WindowRecord *> ChildrenOf(HWND parent);   // in creation order
std::vector<HWND> AllWindows();
bool IsSelfOrDescendant(HWND hwnd, HWND ancestor);

// The window a widget belongs to: the widget's own record or that of the nearest
// ancestor within the same top-level window that has one.
HWND WindowOfWidget(const QWidget *widget);
void BindWidget(WindowRecord &record, QWidget *widget);

// Calls the window's procedure.
MRESULT CallWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

}  // namespace pmwin

#endif
