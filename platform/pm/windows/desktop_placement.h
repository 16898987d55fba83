// SPDX-License-Identifier: Apache-2.0
// Desktop coordinates: the origin at the lower left of the screen's available area
// (above a panel), y upwards. A top-level window's position is that of its frame's
// lower-left corner, decorations included, so a frame at 0,0 shows whole, title bar
// and all, above the panel; its size stays that of the window inside the frame.
#ifndef TARVIN_PM_DESKTOP_PLACEMENT_H
#define TARVIN_PM_DESKTOP_PLACEMENT_H

#include <QPoint>
#include <QRect>

#include "pmwin.h"

namespace pmwin {

// Where Qt must put the frame's top-left corner for a frame `frameHeight` pels tall.
QPoint FrameTopLeft(const QRect &available, LONG x, LONG y, int frameHeight);

// The desktop position of a frame that Qt reports at `frameGeometry`.
POINTL DesktopPosition(const QRect &available, const QRect &frameGeometry);

// The primary screen's available area, or an empty one without a screen.
QRect AvailableDesktop();

}  // namespace pmwin

#endif
