// SPDX-License-Identifier: Apache-2.0
#include "window_table.h"

#include <map>
#include <memory>

namespace pmwin {
namespace {

// Handles count up and are never reused, so a stale handle finds nothing.
constexpr HWND kFirstHandle = 0x10000;
HWND nextHandle = kFirstHandle;
std::map<HWND, std::unique_ptr<WindowRecord>> windows;
const char *const kHandleProperty = "pmwin.hwnd";

}  // namespace

WindowRecord *FindWindow(HWND hwnd)
{
    const auto it = windows.find(hwnd);
    return it == windows.end() ? nullptr : it->second.get();
}

WindowRecord &AddWindow(Kind kind)
{
    auto record = std::make_unique<WindowRecord>();
    record->hwnd = nextHandle++;
    record->kind = kind;
    WindowRecord &result = *record;
    windows.emplace(result.hwnd, std::move(record));
    return result;
}

void RemoveWindow(HWND hwnd)
{
    windows.erase(hwnd);
}

std::vector<WindowRecord *> ChildrenOf(HWND parent)
{
    std::vector<WindowRecord *> children;
    for (auto &[hwnd, record] : windows)
        if (record->parent == parent)
            children.push_back(record.get());
    return children;
}

std::vector<HWND> AllWindows()
{
    std::vector<HWND> all;
    for (auto &[hwnd, record] : windows)
        all.push_back(hwnd);
    return all;
}

bool IsSelfOrDescendant(HWND hwnd, HWND ancestor)
{
    for (const WindowRecord *r = FindWindow(hwnd); r; r = FindWindow(r->parent))
        if (r->hwnd == ancestor)
            return true;
    return false;
}

HWND WindowOfWidget(const QWidget *widget)
{
    for (; widget; widget = widget->parentWidget()) {
        const QVariant handle = widget->property(kHandleProperty);
        if (handle.isValid() && FindWindow(handle.value<HWND>()))
            return handle.value<HWND>();
        // A top-level window of Qt's own (a message box) belongs to no window
        // of ours, even when it has our frame as its Qt parent.
        if (widget->isWindow())
            break;
    }
    return NULLHANDLE;
}

void BindWidget(WindowRecord &record, QWidget *widget)
{
    record.widget = widget;
    widget->setProperty(kHandleProperty, QVariant::fromValue(record.hwnd));
}

MRESULT CallWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    const WindowRecord *record = FindWindow(hwnd);
    if (!record || !record->proc)
        return nullptr;
    return record->proc(hwnd, msg, mp1, mp2);
}

}  // namespace pmwin
