// SPDX-License-Identifier: Apache-2.0
#include "window_destruction.h"

#include <QWidget>
#include <vector>

#include "api_guard.h"
#include "window_table.h"

namespace pmwin {
namespace {

// The window first, then its children, as each still exists when it hears of it.
void SendDestroy(HWND hwnd, std::vector<HWND> &order)
{
    if (!FindWindow(hwnd))
        return;
    order.push_back(hwnd);
    CallWindowProc(hwnd, WM_DESTROY, nullptr, nullptr);
    for (WindowRecord *child : ChildrenOf(hwnd))
        SendDestroy(child->hwnd, order);
}

// Forgets the records; returns the widget that still has to go.
QWidget *Forget(HWND hwnd)
{
    WindowRecord *record = FindWindow(hwnd);
    if (!record)
        return nullptr;
    QWidget *widget = record->widget;
    std::vector<HWND> order;
    SendDestroy(hwnd, order);
    for (auto it = order.rbegin(); it != order.rend(); ++it)
        RemoveWindow(*it);
    return widget;
}

}  // namespace

void DestroyWindowNow(HWND hwnd)
{
    delete Forget(hwnd);
}

}  // namespace pmwin

BOOL WinDestroyWindow(HWND hwnd)
{
    if (!pmwin::FindWindow(hwnd))
        return FALSE;
    return pmwin::Guarded<BOOL>(FALSE, [&]() -> BOOL {
        // The call may come from inside one of the widget's own events.
        if (QWidget *widget = pmwin::Forget(hwnd)) {
            widget->hide();
            widget->deleteLater();
        }
        return TRUE;
    });
}
