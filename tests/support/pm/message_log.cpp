// SPDX-License-Identifier: Apache-2.0
// The message log: the driver puts its own procedure in front of the watched windows'
// procedures (and of the registered classes', so windows made while logging are
// watched from their WM_CREATE on), records what arrives and passes it on.
#include <map>
#include <string>

#include "test_state.h"
#include "window_classes.h"
#include "window_table.h"

namespace pmtest {
namespace {

std::map<HWND, PFNWP> wrappedWindows;          // original procedure of each window
std::map<std::string, PFNWP> wrappedClasses;   // original procedure of each class

PFNWP OriginalOf(HWND hwnd)
{
    if (const auto window = wrappedWindows.find(hwnd); window != wrappedWindows.end())
        return window->second;
    const pmwin::WindowRecord *record = pmwin::FindWindow(hwnd);
    if (!record)
        return nullptr;
    const auto windowClass = wrappedClasses.find(record->className);
    return windowClass == wrappedClasses.end() ? nullptr : windowClass->second;
}

MRESULT LoggingProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    DriverState &state = State();
    if (state.logging && (state.loggedWindow == NULLHANDLE || state.loggedWindow == hwnd))
        state.log.push_back(Message{hwnd, msg, mp1, mp2});
    const PFNWP original = OriginalOf(hwnd);
    return original ? original(hwnd, msg, mp1, mp2) : nullptr;
}

void Wrap(pmwin::WindowRecord &record)
{
    if (record.proc && record.proc != LoggingProc) {
        wrappedWindows[record.hwnd] = record.proc;
        record.proc = LoggingProc;
    }
}

// Every window and class gets its own procedure back.
void Unwrap()
{
    for (HWND hwnd : pmwin::AllWindows()) {
        pmwin::WindowRecord *record = pmwin::FindWindow(hwnd);
        if (record && record->proc == LoggingProc)
            record->proc = OriginalOf(hwnd);
    }
    for (pmwin::WindowClass &windowClass : pmwin::RegisteredClasses())
        if (const auto wrapped = wrappedClasses.find(windowClass.name);
            windowClass.proc == LoggingProc && wrapped != wrappedClasses.end())
            windowClass.proc = wrapped->second;
    wrappedWindows.clear();
    wrappedClasses.clear();
}

}  // namespace

void StartMessageLog(HWND hwnd)
{
    Unwrap();
    if (hwnd != NULLHANDLE) {
        if (pmwin::WindowRecord *record = pmwin::FindWindow(hwnd))
            Wrap(*record);
    } else {
        for (HWND each : pmwin::AllWindows())
            Wrap(*pmwin::FindWindow(each));
        for (pmwin::WindowClass &windowClass : pmwin::RegisteredClasses()) {
            wrappedClasses[windowClass.name] = windowClass.proc;
            windowClass.proc = LoggingProc;
        }
    }
    State().logging = true;
    State().loggedWindow = hwnd;
    State().log.clear();
}

std::vector<Message> MessageLog()
{
    return State().log;
}

void StopMessageLog()
{
    Unwrap();
    State().logging = false;
}

}  // namespace pmtest
