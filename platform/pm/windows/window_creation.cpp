// SPDX-License-Identifier: Apache-2.0
#include "window_creation.h"

#include "api_guard.h"
#include "container_widgets.h"
#include "controls.h"
#include "window_geometry.h"
#include "window_classes.h"
#include "window_destruction.h"
#include "window_text.h"

namespace pmwin {
namespace {

// Frame widgets get Qt::Window, so they stay top-level even with a parent widget. Kind::Dialog
// yields no widget, which makes CreateWindowFrom fail.
QWidget *MakeWidget(const WindowRecord &record, QWidget *parent)
{
    switch (record.kind) {
    case Kind::Frame: {
        auto *frame = new FrameWidget;
        frame->setParent(parent, Qt::Window);
        return frame;
    }
    case Kind::Client:
        return new ClientWidget(parent);
    case Kind::Dialog:
        break;  // dialogs come from templates only (dialogs.cpp)
    case Kind::Button:
        return MakeButton(record, parent);
    case Kind::Static:
        return MakeStatic(record, parent);
    case Kind::EntryField:
        return MakeEntryField(record, parent);
    case Kind::ComboBox:
        return MakeComboBox(record, parent);
    case Kind::Mle:
        return MakeMle(record, parent);
    }
    return nullptr;
}

// Statics never take focus, and containers take it only by click. Other controls join Tab order
// only with WS_TABSTOP.
Qt::FocusPolicy FocusPolicyOf(const WindowRecord &record)
{
    switch (record.kind) {
    case Kind::Static:
        return Qt::NoFocus;
    case Kind::Frame:
    case Kind::Client:
    case Kind::Dialog:
        return Qt::ClickFocus;
    default:
        return (record.style & WS_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus;
    }
}

// The sibling made just before `record`, if it is a static text waiting for the
// control its "~" letter stands for.
void LinkPrecedingLabel(const WindowRecord &record)
{
    // A label is linked only to the child created immediately after it, in ChildrenOf order; the
    // first child has no predecessor. Example: a static "~Name" followed by an entry field gives
    // the field that letter.
    const std::vector<WindowRecord *> siblings = ChildrenOf(record.parent);
    for (size_t i = 1; i < siblings.size(); ++i)
        if (siblings[i] == &record && siblings[i - 1]->kind == Kind::Static)
            LinkMnemonicLabel(*siblings[i - 1], record.widget);
}

}  // namespace

// The widget is bound first, because ShowWindowText and the focus and enabled state act on it.
void AttachWidget(WindowRecord &record, QWidget *widget)
{
    BindWidget(record, widget);
    widget->setFocusPolicy(FocusPolicyOf(record));
    widget->setEnabled((record.style & WS_DISABLED) == 0);
    ShowWindowText(record);
}

HWND CreateWindowFrom(const NewWindow &request)
{
    // An unknown class fails before any record is added.
    const std::optional<ResolvedClass> resolved = ResolveClass(request.className);
    if (!resolved)
        return NULLHANDLE;
    QWidget *parentWidget = nullptr;
    if (request.parent != HWND_DESKTOP) {
        const WindowRecord *parent = FindWindow(request.parent);
        if (!parent || !parent->widget)
            return NULLHANDLE;
        parentWidget = parent->widget;
    }

    // The record is filled before the widget is made, since the Make* functions read its style and
    // text.
    WindowRecord &record = AddWindow(resolved->kind);
    const HWND hwnd = record.hwnd;
    record.className = request.className;
    record.proc = resolved->proc;
    record.classStyle = resolved->classStyle;
    record.style = request.style;
    record.id = request.id;
    record.text = request.text ? request.text : "";
    record.parent = request.parent;
    record.owner = request.owner;
    QWidget *widget = MakeWidget(record, parentWidget);
    // With no widget (for example a dialog class), the record is removed again and nothing is left
    // behind.
    if (!widget) {
        RemoveWindow(hwnd);
        return NULLHANDLE;
    }
    AttachWidget(record, widget);
    // The widget stays hidden until WM_CREATE and the geometry are done, and is shown only with
    // WS_VISIBLE.
    record.widget->hide();
    // Only HWND_BOTTOM changes the stacking; any other value leaves the widget where Qt put it.
    if (request.insertBehind == HWND_BOTTOM)
        record.widget->lower();
    if (request.parent != HWND_DESKTOP)
        LinkPrecedingLabel(record);

    // A non-zero WM_CREATE result is a refusal. The window is destroyed, WM_DESTROY included, and
    // the call fails.
    if (CallWindowProc(hwnd, WM_CREATE, MPFROMP(request.controlData), nullptr)) {
        DestroyWindowNow(hwnd);
        return NULLHANDLE;
    }
    // The procedure may have destroyed the window during WM_CREATE.
    WindowRecord *created = FindWindow(hwnd);
    if (!created)
        return NULLHANDLE;
    // The geometry is set after WM_CREATE, so the window's first WM_SIZE, from 0×0 to its size,
    // follows its WM_CREATE.
    SetWindowRect(*created, request.x, request.y, request.cx, request.cy);
    if ((created = FindWindow(hwnd)) && (request.style & WS_VISIBLE)) {
        created->visible = true;
        created->widget->show();
    }
    return hwnd;
}

}  // namespace pmwin

HWND WinCreateWindow(HWND parent, PCSZ className, PCSZ text, ULONG style, LONG x, LONG y, LONG cx, LONG cy,
                     HWND owner, HWND insertBehind, ULONG id, PVOID controlData, PVOID)
{
    return pmwin::Guarded<HWND>(NULLHANDLE, [&] {
        // The last parameter is not used.
        return pmwin::CreateWindowFrom(
            pmwin::NewWindow{parent, className, text, style, x, y, cx, cy, owner, insertBehind, id, controlData});
    });
}
