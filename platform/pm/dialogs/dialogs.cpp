// SPDX-License-Identifier: Apache-2.0
// Dialogs from templates: WinDlgBox builds the dialog, sends WM_INITDLG and runs a
// nested loop until WinDismissDlg. Only the dialog's own queued messages run in
// that loop; what the program posts elsewhere waits until the dialog is gone.
#include <QApplication>
#include <QFontMetrics>
#include <QScreen>

#include "api_guard.h"
#include "container_widgets.h"
#include "desktop_placement.h"
#include "window_geometry.h"
#include "message_queue.h"
#include "resource_loading.h"
#include "window_creation.h"
#include "window_destruction.h"

namespace pmwin {
namespace {

// Dialog units: x a quarter of the dialog font's average character width, y an
// eighth of its height.
struct DialogUnits {
    int charWidth;
    int charHeight;
    // The added 2 and 4 are half of each divisor, so the result rounds to nearest; with charWidth
    // 6 and charHeight 13, x(10) is 62/4 = 15 and y(10) is 134/8 = 16.
    LONG x(LONG units) const { return (units * charWidth + 2) / 4; }
    LONG y(LONG units) const { return (units * charHeight + 4) / 8; }
};

DialogUnits UnitsOf(const QWidget &dialog)
{
    // Measured on the dialog widget itself, so the units follow whatever font that widget has when
    // this runs.
    const QFontMetrics metrics(dialog.font());
    return DialogUnits{metrics.averageCharWidth(), metrics.height()};
}

// Dialogs open centred on their owner's window, or on the screen.
QPoint CentredPosition(const QWidget &dialog, const QWidget *owner)
{
    QRect area;
    // A hidden owner counts as none; with neither an owner nor a screen the area stays an empty
    // rectangle.
    if (owner && owner->isVisible())
        area = owner->window()->frameGeometry();
    else if (const QScreen *screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    // Uses the dialog's current size, which is why BuildDialog fixes that size before calling
    // here.
    return area.center() - QPoint(dialog.width() / 2, dialog.height() / 2);
}

HWND BuildDialog(HWND owner, PFNWP proc, const DialogTemplate &dialog)
{
    const WindowRecord *ownerRecord = FindWindow(owner);
    // The owner's top-level window becomes the Qt parent; an unknown owner leaves the dialog
    // without one.
    QWidget *ownerWidget = ownerRecord && ownerRecord->widget ? ownerRecord->widget->window() : nullptr;

    WindowRecord &record = AddWindow(Kind::Dialog);
    const HWND hwnd = record.hwnd;
    record.className = WC_FRAME;
    record.proc = proc;
    record.style = dialog.style;
    record.id = dialog.id;
    // A null template title gives an empty text.
    record.text = dialog.title ? dialog.title : "";
    record.parent = HWND_DESKTOP;
    record.owner = owner;
    auto *widget = new DialogWidget(ownerWidget);
    AttachWidget(record, widget);

    // Placed directly: the procedure hears nothing before WM_INITDLG.
    const DialogUnits units = UnitsOf(*widget);
    record.cx = units.x(dialog.cx);
    record.cy = units.y(dialog.cy);
    // A dialog keeps its template's size: it has a dialog border, no sizing border.
    widget->setFixedSize(record.cx, record.cy);
    const QPoint position = CentredPosition(*widget, ownerWidget);
    // The record keeps the position in the layer's desktop coordinates, derived from the Qt frame
    // rectangle, while the widget itself moves to the Qt point.
    const POINTL desktop = DesktopPosition(AvailableDesktop(), QRect(position, widget->frameGeometry().size()));
    record.x = desktop.x;
    record.y = desktop.y;
    widget->move(position);

    for (ULONG i = 0; i < dialog.count; ++i) {
        const DialogItemTemplate &item = dialog.items[i];
        // Each item becomes a child owned by the dialog, created in template order, with its
        // template position and size converted from dialog units.
        CreateWindowFrom(NewWindow{hwnd, item.className, item.text, item.style, units.x(item.x), units.y(item.y),
                                   units.x(item.cx), units.y(item.cy), hwnd, HWND_TOP, item.id, nullptr});
        // The dialog record is looked up again by handle rather than through the reference it
        // started from; with several BS_DEFAULT items the last one wins.
        if (item.style & BS_DEFAULT)
            if (WindowRecord *self = FindWindow(hwnd))
                self->defaultButton = item.id;
    }
    return hwnd;
}

HWND FirstTabStop(HWND dialog)
{
    // The first enabled WS_TABSTOP child in ChildrenOf order; NULLHANDLE when there is none.
    for (const WindowRecord *child : ChildrenOf(dialog))
        if ((child->style & WS_TABSTOP) && child->widget && child->widget->isEnabled())
            return child->hwnd;
    return NULLHANDLE;
}

bool Dismissed(HWND dialog)
{
    const WindowRecord *record = FindWindow(dialog);
    // A dialog whose window no longer exists also counts as dismissed, so the loop ends either
    // way.
    return !record || record->dismissed;
}

void RunModalLoop(HWND dialog)
{
    while (!Dismissed(dialog)) {
        // Queued messages go first, one per pass; only when none is left does it block on Qt
        // events, and WinDismissDlg wakes that wait so the condition is tested again.
        if (DispatchOneQueued())
            continue;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
}

ULONG RunDialog(HWND owner, PFNWP proc, ULONG dialogId, PVOID createParams)
{
    const DialogTemplate *dialogTemplate = FindDialog(dialogId);
    // Nothing is built when the template or the procedure is missing.
    if (!dialogTemplate || !proc)
        return MBID_ERROR;
    const HWND dialog = BuildDialog(owner, proc, *dialogTemplate);
    // Paired with PopModalLevel below, which also runs when the dialog is dismissed during
    // WM_INITDLG.
    PushModalLevel(dialog);

    const HWND focus = FirstTabStop(dialog);
    // mp1 offers the first tab stop; a nonzero reply means the procedure set the focus itself, so
    // the default focus is skipped.
    const bool procSetFocus = CallWindowProc(dialog, WM_INITDLG, MPFROMLONG(focus), MPFROMP(createParams)) != nullptr;
    // A dialog dismissed inside WM_INITDLG is never shown and runs no loop.
    if (!Dismissed(dialog)) {
        WindowRecord *record = FindWindow(dialog);
        record->visible = true;
        record->widget->show();
        record->widget->activateWindow();
        if (!procSetFocus && focus != NULLHANDLE)
            WinSetFocus(HWND_DESKTOP, focus);
        RunModalLoop(dialog);
    }

    PopModalLevel();
    const WindowRecord *record = FindWindow(dialog);
    // The result is 0 when the window was destroyed before the loop ended; it is destroyed here
    // only if it still exists.
    const ULONG result = record ? record->result : 0;
    if (record)
        DestroyWindowNow(dialog);
    return result;
}

}  // namespace
}  // namespace pmwin

using namespace pmwin;

ULONG WinDlgBox(HWND, HWND owner, PFNWP proc, HMODULE, ULONG dialogId, PVOID createParams)
{
    return Guarded<ULONG>(MBID_ERROR, [&] { return RunDialog(owner, proc, dialogId, createParams); });
}

BOOL WinDismissDlg(HWND dialog, ULONG result)
{
    WindowRecord *record = FindWindow(dialog);
    // Only dialog windows can be dismissed; calling again before the loop ends replaces the
    // result.
    if (!record || record->kind != Kind::Dialog)
        return FALSE;
    record->dismissed = true;
    record->result = result;
    record->visible = false;
    if (record->widget)
        record->widget->hide();
    // Hiding alone would not end a wait for Qt events in RunModalLoop.
    WakeEventLoop();
    return TRUE;
}

MRESULT WinDefDlgProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_INITDLG:
        return nullptr;
    case WM_CLOSE:
        // The close request goes through the dialog's own procedure as a DID_CANCEL command, so if
        // passed on it ends the dialog with DID_CANCEL as its result.
        return WinSendMsg(dialog, WM_COMMAND, MPFROMSHORT(DID_CANCEL), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
    case WM_COMMAND:
        // A command the procedure passes on ends the dialog with its id.
        WinDismissDlg(dialog, SHORT1FROMMP(mp1));
        return nullptr;
    default:
        return WinDefWindowProc(dialog, msg, mp1, mp2);
    }
}

MRESULT WinSendDlgItemMsg(HWND dialog, ULONG id, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    return WinSendMsg(WinWindowFromID(dialog, id), msg, mp1, mp2);
}
