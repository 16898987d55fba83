// SPDX-License-Identifier: Apache-2.0
#include "window_geometry.h"

#include <QComboBox>
#include <QLineEdit>
#include <algorithm>

#include "container_widgets.h"
#include "desktop_placement.h"

namespace pmwin {
namespace {

int ParentHeight(const WindowRecord &record)
{
    const WindowRecord *parent = FindWindow(record.parent);
    return parent ? parent->cy : 0;
}

int DecorationHeight(const QWidget &window)
{
    return window.frameGeometry().height() - window.height();
}

// Qt moves a top-level window by its frame; the decorations are known only once
// the window manager has put them on, so a window placed before is placed again when
// they come. Later changes of the decorations are the window manager's (a maximised
// window loses its borders): the window then has the place the manager gave it.
void PlaceTopLevel(WindowRecord &record)
{
    QWidget *widget = record.widget;
    widget->resize(record.cx, record.cy);
    record.decorationHeight = DecorationHeight(*widget);
    record.awaitingDecorations = record.decorationHeight == 0;
    widget->move(FrameTopLeft(AvailableDesktop(), record.x, record.y, record.cy + record.decorationHeight));
}

// Qt draws some controls taller than the program's rectangle allows: an entry
// field needs room for its frame, and a drop-down list's rectangle counts the
// opened list. They keep the program's rectangle; only the widget is adjusted.
QRect AdjustForControl(const WindowRecord &record, QRect rect)
{
    if (!record.widget)
        return rect;
    const int wanted = record.widget->sizeHint().height();
    if (record.kind == Kind::ComboBox)
        rect.setHeight(wanted);
    else if (record.kind == Kind::EntryField && rect.height() < wanted)
        rect.adjust(0, -(wanted - rect.height()) / 2, 0, (wanted - rect.height() + 1) / 2);
    return rect;
}

void PlaceWidget(WindowRecord &record)
{
    QWidget *widget = record.widget;
    if (!widget)
        return;
    if (record.parent == HWND_DESKTOP) {
        PlaceTopLevel(record);
        return;
    }
    const int height = ParentHeight(record);
    const QRect rect = ToQtRect(RECTL{record.x, record.y, record.x + record.cx, record.y + record.cy}, height);
    widget->setGeometry(AdjustForControl(record, rect));
}

void LayOutFrame(WindowRecord &frame)
{
    auto *widget = dynamic_cast<FrameWidget *>(frame.widget.data());
    if (!widget)
        return;
    const int menuHeight = widget->menuBarHeight();
    if (QMenuBar *menuBar = widget->menuBar())
        menuBar->setGeometry(0, 0, frame.cx, menuHeight);
    if (WindowRecord *client = FindWindow(frame.client))
        SetWindowRect(*client, 0, 0, frame.cx, std::max(0, frame.cy - menuHeight));
}

void SizeChanged(WindowRecord &record, LONG oldCx, LONG oldCy)
{
    const HWND hwnd = record.hwnd;
    if (record.kind == Kind::Frame)
        LayOutFrame(record);
    CallWindowProc(hwnd, WM_SIZE, MPFROM2SHORT(oldCx, oldCy), MPFROM2SHORT(record.cx, record.cy));
    WindowRecord *current = FindWindow(hwnd);
    if (!current)
        return;
    for (WindowRecord *child : ChildrenOf(hwnd))
        PlaceWidget(*child);
    if ((current->classStyle & CS_SIZEREDRAW) && current->widget)
        current->widget->update();
}

}  // namespace

QRect ToQtRect(const RECTL &rect, int height)
{
    return QRect(rect.xLeft, height - rect.yTop, rect.xRight - rect.xLeft, rect.yTop - rect.yBottom);
}

RECTL FromQtRect(const QRect &rect, int height)
{
    return RECTL{rect.left(), height - (rect.top() + rect.height()), rect.left() + rect.width(),
                 height - rect.top()};
}

void SetWindowRect(WindowRecord &record, LONG x, LONG y, LONG cx, LONG cy)
{
    // A window has no negative size; the program may compute one for a tiny client.
    cx = std::max<LONG>(cx, 0);
    cy = std::max<LONG>(cy, 0);
    const LONG oldCx = record.cx;
    const LONG oldCy = record.cy;
    record.x = x;
    record.y = y;
    record.cx = cx;
    record.cy = cy;
    PlaceWidget(record);
    if (cx != oldCx || cy != oldCy)
        SizeChanged(record, oldCx, oldCy);
}

void TakeGeometryFromWidget(HWND hwnd)
{
    WindowRecord *record = FindWindow(hwnd);
    if (!record || !record->widget)
        return;
    const QWidget *widget = record->widget;
    RECTL now;
    if (record->parent == HWND_DESKTOP) {
        if (record->awaitingDecorations && DecorationHeight(*widget) != record->decorationHeight) {
            PlaceTopLevel(*record);
            return;
        }
        const POINTL position = DesktopPosition(AvailableDesktop(), widget->frameGeometry());
        now = RECTL{position.x, position.y, position.x + widget->width(), position.y + widget->height()};
    } else {
        now = FromQtRect(widget->geometry(), ParentHeight(*record));
    }
    const LONG oldCx = record->cx;
    const LONG oldCy = record->cy;
    record->x = now.xLeft;
    record->y = now.yBottom;
    record->cx = now.xRight - now.xLeft;
    record->cy = now.yTop - now.yBottom;
    if (record->cx != oldCx || record->cy != oldCy)
        SizeChanged(*record, oldCx, oldCy);
}

}  // namespace pmwin
