// SPDX-License-Identifier: Apache-2.0
// Position, visibility, focus, enabling, lookup by id and the default procedure.
#include <QApplication>
#include <QWidget>

#include "api_guard.h"
#include "container_widgets.h"
#include "menu_bar.h"
#include "window_geometry.h"
#include "message_queue.h"
#include "window_table.h"

using namespace pmwin;

namespace {

// WM_CLOSE to a frame or to its client ends the program (WinDefWindowProc).
bool IsFrameOrItsClient(const WindowRecord &record)
{
    // A frame always counts. Any other window counts only when its parent is a frame whose client
    // is this very window, so a control inside a client does not count.
    if (record.kind == Kind::Frame)
        return true;
    const WindowRecord *parent = FindWindow(record.parent);
    return parent && parent->kind == Kind::Frame && parent->client == record.hwnd;
}

// Keeps record.visible in step with the widget, because WinIsWindowVisible reads this flag on the
// window and each ancestor rather than asking Qt.
void SetVisible(WindowRecord &record, bool visible)
{
    record.visible = visible;
    record.widget->setVisible(visible);
}

// Activates the widget's top-level window; a child widget is never activated on its own.
void Activate(QWidget *widget)
{
    widget->window()->activateWindow();
}

}  // namespace

// An unknown handle, or one whose widget has gone, gives FALSE. The rest runs inside Guarded,
// whose fallback is also FALSE.
BOOL WinSetWindowPos(HWND hwnd, HWND insertBehind, LONG x, LONG y, LONG cx, LONG cy, ULONG flags)
{
    WindowRecord *record = FindWindow(hwnd);
    if (!record || !record->widget)
        return FALSE;
    return Guarded<BOOL>(FALSE, [&]() -> BOOL {
        if (flags & (SWP_SIZE | SWP_MOVE)) {
            // Only the parts named in flags change. With SWP_MOVE alone to 10,20 over a 300x200
            // window, SetWindowRect gets (10, 20, 300, 200), the size taken from the record.
            const LONG newX = (flags & SWP_MOVE) ? x : record->x;
            const LONG newY = (flags & SWP_MOVE) ? y : record->y;
            const LONG newCx = (flags & SWP_SIZE) ? cx : record->cx;
            const LONG newCy = (flags & SWP_SIZE) ? cy : record->cy;
            SetWindowRect(*record, newX, newY, newCx, newCy);
        }
        // The procedure may have destroyed the window while handling WM_SIZE.
        record = FindWindow(hwnd);
        if (!record || !record->widget)
            return FALSE;
        // HWND_TOP raises only a child widget, never a top-level one. HWND_BOTTOM lowers. Any
        // other handle stacks under that window's widget, and a handle the table lacks changes
        // nothing.
        if (flags & SWP_ZORDER) {
            const WindowRecord *behind = FindWindow(insertBehind);
            if (insertBehind == HWND_TOP && !record->widget->isWindow())
                record->widget->raise();
            else if (insertBehind == HWND_BOTTOM)
                record->widget->lower();
            else if (behind && behind->widget)
                record->widget->stackUnder(behind->widget);
        }
        // Showing is applied before hiding, so a call with both flags leaves the window hidden.
        if (flags & SWP_SHOW)
            SetVisible(*record, true);
        if (flags & SWP_HIDE)
            SetVisible(*record, false);
        if (flags & SWP_ACTIVATE)
            Activate(record->widget);
        return TRUE;
    });
}

BOOL WinShowWindow(HWND hwnd, BOOL show)
{
    WindowRecord *record = FindWindow(hwnd);
    if (!record || !record->widget)
        return FALSE;
    // Any nonzero BOOL counts as show.
    SetVisible(*record, show != FALSE);
    return TRUE;
}

BOOL WinIsWindowVisible(HWND hwnd)
{
    const WindowRecord *record = FindWindow(hwnd);
    if (!record)
        return FALSE;
    // The window is visible only if it and each ancestor the table holds has its flag set. The
    // walk ends at the first parent handle the table does not hold.
    for (; record; record = FindWindow(record->parent))
        if (!record->visible)
            return FALSE;
    return TRUE;
}

BOOL WinQueryWindowRect(HWND hwnd, PRECTL rect)
{
    const WindowRecord *record = FindWindow(hwnd);
    if (!record || !rect)
        return FALSE;
    *rect = RECTL{0, 0, record->cx, record->cy};
    return TRUE;
}

BOOL WinInvalidateRect(HWND hwnd, PRECTL rect, BOOL)
{
    const WindowRecord *record = FindWindow(hwnd);
    if (!record || !record->widget)
        return FALSE;
    // A given rectangle is flipped into Qt's top-left coordinates using the window's height cy.
    // Without one, the whole widget repaints.
    if (rect)
        record->widget->update(ToQtRect(*rect, record->cy));
    else
        record->widget->update();
    return TRUE;
}

BOOL WinSetFocus(HWND, HWND hwnd)
{
    const WindowRecord *record = FindWindow(hwnd);
    if (!record || !record->widget)
        return FALSE;
    QWidget *widget = record->widget;
    widget->setFocus(Qt::OtherFocusReason);
    // Focus alone does not bring a window forward, so a visible top-level window that is not
    // active is also activated.
    if (widget->window()->isVisible() && !widget->window()->isActiveWindow())
        Activate(widget);
    return TRUE;
}

HWND WinQueryFocus(HWND)
{
    QWidget *focus = QApplication::focusWidget();
    // With no focus widget, falls back to the one the active window remembers. WindowOfWidget then
    // climbs to the nearest ancestor with a record, or gives NULLHANDLE.
    if (!focus && QApplication::activeWindow())
        focus = QApplication::activeWindow()->focusWidget();
    return WindowOfWidget(focus);
}

HWND WinWindowFromID(HWND parent, ULONG id)
{
    const WindowRecord *record = FindWindow(parent);
    if (!record)
        return NULLHANDLE;
    // Only direct children are searched, in creation order, so the first child with a duplicate id
    // wins.
    for (const WindowRecord *child : ChildrenOf(parent))
        if (child->id == id)
            return child->hwnd;
    return NULLHANDLE;
}

BOOL WinEnableWindow(HWND hwnd, BOOL enable)
{
    const WindowRecord *record = FindWindow(hwnd);
    if (!record || !record->widget)
        return FALSE;
    record->widget->setEnabled(enable != FALSE);
    return TRUE;
}

BOOL WinIsWindowEnabled(HWND hwnd)
{
    const WindowRecord *record = FindWindow(hwnd);
    return record && record->widget && record->widget->isEnabled() ? TRUE : FALSE;
}

PFNWP WinSubclassWindow(HWND hwnd, PFNWP proc)
{
    WindowRecord *record = FindWindow(hwnd);
    // A null procedure is refused and leaves the current one in place. Otherwise the previous
    // procedure is returned to the caller.
    if (!record || !proc)
        return nullptr;
    const PFNWP previous = record->proc;
    record->proc = proc;
    return previous;
}

MRESULT WinDefWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    const WindowRecord *record = FindWindow(hwnd);
    // Menu insert and delete messages to a frame go to its menu bar, or give null when it has
    // none. WM_CLOSE to a frame or its client posts WM_QUIT and destroys nothing. Every message
    // gives null.
    if ((msg == MM_INSERTITEM || msg == MM_DELETEITEM) && record && record->kind == Kind::Frame) {
        auto *frame = dynamic_cast<FrameWidget *>(record->widget.data());
        return frame && frame->menuBar() ? MenuBarMessage(frame->menuBar(), hwnd, msg, mp1, mp2) : nullptr;
    }
    if (msg == WM_CLOSE && record && IsFrameOrItsClient(*record))
        WinPostMsg(hwnd, WM_QUIT, nullptr, nullptr);
    return nullptr;
}
