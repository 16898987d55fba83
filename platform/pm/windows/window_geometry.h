// SPDX-License-Identifier: Apache-2.0
// Window rectangles: the layer keeps them in parent coordinates with the origin at
// the lower left, as the program thinks of them, and derives Qt's top-left
// geometry from them whenever a window or its parent changes size. So a child
// keeps its distance from the parent's bottom edge when the parent grows.
#ifndef TARVIN_PM_WINDOW_GEOMETRY_H
#define TARVIN_PM_WINDOW_GEOMETRY_H

#include <QRect>

#include "window_table.h"

namespace pmwin {

// Stores the rectangle, moves the widget and, if the size changed, tells the
// window (WM_SIZE) and places its children anew.
void SetWindowRect(WindowRecord &record, LONG x, LONG y, LONG cx, LONG cy);

// After Qt changed a container widget's geometry (the user dragged a border).
void TakeGeometryFromWidget(HWND hwnd);

// Lower-left window coordinates to Qt's top-left ones within a window of `height`.
QRect ToQtRect(const RECTL &rect, int height);
RECTL FromQtRect(const QRect &rect, int height);

}  // namespace pmwin

#endif
