// SPDX-License-Identifier: Apache-2.0
#include "desktop_placement.h"

#include <QGuiApplication>
#include <QScreen>

namespace pmwin {

// Desktop y counts up from the bottom of the available area. Example: an area with top 0 and
// height 1000, y = 0 and a frame 530 tall give Qt a top of 470, so the frame's bottom sits on
// 1000.
QPoint FrameTopLeft(const QRect &available, LONG x, LONG y, int frameHeight)
{
    const int bottom = available.top() + available.height();
    return QPoint(available.left() + static_cast<int>(x), bottom - static_cast<int>(y) - frameHeight);
}

// This is the inverse of FrameTopLeft: that same frame, with top 470 and height 530, comes back as
// y 0.
POINTL DesktopPosition(const QRect &available, const QRect &frameGeometry)
{
    const int bottom = available.top() + available.height();
    return POINTL{frameGeometry.left() - available.left(), bottom - (frameGeometry.top() + frameGeometry.height())};
}

QRect AvailableDesktop()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

}  // namespace pmwin
