// SPDX-License-Identifier: Apache-2.0
// The frame's menu bar, built from a menu template.
#ifndef TARVIN_PM_MENU_BAR_H
#define TARVIN_PM_MENU_BAR_H

#include <QAction>
#include <QMenuBar>

#include "pmresources.h"

namespace pmwin {

// Choosing an item posts WM_COMMAND to the frame's client; opening a menu sends
// the client WM_INITMENU.
QMenuBar *MakeMenuBar(const MenuTemplate &menu, HWND frame, QWidget *frameWidget);

// The action of the item with this id, and the menu that holds it.
QAction *FindMenuItem(QMenuBar *menuBar, ULONG id, QMenu **holder);

// The pull-down menu of the bar's item with this id; null when it has none.
QMenu *FindPullDown(QMenuBar *menuBar, ULONG id);

// MM_INSERTITEM and MM_DELETEITEM sent to `frame`, whose bar this is.
MRESULT MenuBarMessage(QMenuBar *menuBar, HWND frame, ULONG msg, MPARAM mp1, MPARAM mp2);

}  // namespace pmwin

#endif
