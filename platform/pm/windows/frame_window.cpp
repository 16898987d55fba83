// SPDX-License-Identifier: Apache-2.0
// WinCreateStdWindow: a top-level frame with menu bar, accelerators, icon and title,
// and the client window of the program's class filling the rest.
#include <algorithm>

#include "api_guard.h"
#include "container_widgets.h"
#include "desktop_placement.h"
#include "icon_engine.h"
#include "window_geometry.h"
#include "menu_bar.h"
#include "resource_loading.h"
#include "window_creation.h"

namespace pmwin {
namespace {

// Where the shell puts a new frame: a usual size, in the middle of the screen.
constexpr LONG kShellWidth = 640;
constexpr LONG kShellHeight = 480;

// CustomizeWindowHint drops Qt's default decorations, so only the parts whose FCF flags are set
// appear. For example, FCF_TITLEBAR alone gives a title bar with no close button.
Qt::WindowFlags FrameFlags(ULONG createFlags)
{
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint;
    if (createFlags & FCF_TITLEBAR)
        flags |= Qt::WindowTitleHint;
    if (createFlags & FCF_SYSMENU)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (createFlags & FCF_MINBUTTON)
        flags |= Qt::WindowMinimizeButtonHint;
    if (createFlags & FCF_MAXBUTTON)
        flags |= Qt::WindowMaximizeButtonHint;
    return flags;
}

// In desktop coordinates.
QRect ShellRectangle()
{
    // Without a screen, a 640×480 desktop is assumed and the frame fills it at 0,0. For a
    // 1920×1040 area, the result is 640×480 at 640,280. For an 800×400 area, the height is clamped
    // to 640×400 at 80,0.
    const QRect available = AvailableDesktop();
    const QSize desktop = available.isEmpty() ? QSize(kShellWidth, kShellHeight) : available.size();
    const int width = std::min<int>(kShellWidth, desktop.width());
    const int height = std::min<int>(kShellHeight, desktop.height());
    return QRect((desktop.width() - width) / 2, (desktop.height() - height) / 2, width, height);
}

// Each part is added only when its flag is set. A menu or icon resource that cannot be found is
// skipped without failing the window.
void AddFrameParts(WindowRecord &frame, FrameWidget &widget, ULONG createFlags, ULONG resourceId)
{
    widget.setWindowFlags(FrameFlags(createFlags));
    if (createFlags & FCF_MENU)
        if (const MenuTemplate *menu = FindMenu(resourceId))
            widget.setMenuBar(MakeMenuBar(*menu, frame.hwnd, &widget));
    if (createFlags & FCF_ACCELTABLE)
        frame.accelerators = FindAccelTable(resourceId);
    if (createFlags & FCF_ICON)
        if (const IconTemplate *icon = FindIcon(resourceId))
            widget.setWindowIcon(MakeIcon(*icon));
}

HWND CreateStdWindow(ULONG frameStyle, ULONG createFlags, PCSZ clientClass, PCSZ title, ULONG clientStyle,
                     ULONG resourceId, PHWND client)
{
    // The frame's record and widget must exist before the client is made, since CreateWindowFrom
    // refuses a parent that has no widget.
    WindowRecord &frame = AddWindow(Kind::Frame);
    const HWND hwnd = frame.hwnd;
    frame.className = WC_FRAME;
    frame.proc = WinDefWindowProc;
    frame.style = frameStyle;
    frame.text = title ? title : "";
    frame.parent = HWND_DESKTOP;
    auto *widget = new FrameWidget;
    AttachWidget(frame, widget);
    AddFrameParts(frame, *widget, createFlags, resourceId);

    // The client's WM_CREATE runs now, before the program has the frame's handle.
    HWND clientWindow = NULLHANDLE;
    if (clientClass) {
        clientWindow = CreateWindowFrom(
            NewWindow{hwnd, clientClass, "", clientStyle, 0, 0, 0, 0, hwnd, HWND_TOP, FID_CLIENT, nullptr});
        // Both records are looked up again rather than kept from before, because the client's
        // WM_CREATE runs program code that may destroy windows. If either is gone, the whole call
        // fails and a surviving frame is destroyed.
        WindowRecord *clientRecord = FindWindow(clientWindow);
        WindowRecord *frameRecord = FindWindow(hwnd);
        if (!clientRecord || !frameRecord) {
            if (frameRecord)
                WinDestroyWindow(hwnd);
            return NULLHANDLE;
        }
        // The client is shown whatever its own style says.
        frameRecord->client = clientWindow;
        clientRecord->visible = true;
        clientRecord->widget->show();
    }

    WindowRecord *frameRecord = FindWindow(hwnd);
    if (!frameRecord)
        return NULLHANDLE;
    // The frame is sized only now, with the client attached. The size change runs LayOutFrame,
    // which fits the client under the menu bar, and then the frame's WM_SIZE.
    const QRect shell = ShellRectangle();
    SetWindowRect(*frameRecord, shell.x(), shell.y(), shell.width(), shell.height());
    // The frame is looked up again because its WM_SIZE may have destroyed it.
    if ((frameRecord = FindWindow(hwnd)) && (frameStyle & WS_VISIBLE)) {
        frameRecord->visible = true;
        frameRecord->widget->show();
    }
    // The client handle is written only on success. Every failure leaves the NULLHANDLE set by
    // WinCreateStdWindow.
    if (client)
        *client = clientWindow;
    return hwnd;
}

}  // namespace
}  // namespace pmwin

HWND WinCreateStdWindow(HWND parent, ULONG frameStyle, PULONG createFlags, PCSZ clientClass, PCSZ title,
                        ULONG clientStyle, HMODULE, ULONG resourceId, PHWND client)
{
    // The handle is cleared first, so a wrong parent or an exception also leaves it NULLHANDLE.
    if (client)
        *client = NULLHANDLE;
    if (parent != HWND_DESKTOP)
        return NULLHANDLE;
    return pmwin::Guarded<HWND>(NULLHANDLE, [&] {
        // A null flags pointer means a bare frame: no title bar, menu, accelerators or icon.
        return pmwin::CreateStdWindow(frameStyle, createFlags ? *createFlags : 0, clientClass, title, clientStyle,
                                      resourceId, client);
    });
}
