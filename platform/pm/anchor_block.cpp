// Entering and leaving the window system: the QApplication and the layer's filters.
#include <QApplication>
#include <QPointer>
#include <cstdlib>
#include <cstring>

#include "api_guard.h"
#include "event_filters.h"
#include "message_queue.h"
#include "window_destruction.h"
#include "window_table.h"

namespace {

// The one anchor block handle: WinInitialize returns it on success, and WinTerminate accepts no
// other value.
constexpr HAB kAnchorBlock = 1;

// QApplication keeps references to these for its whole life.
int applicationArgc = 1;
char applicationName[] = "tarvin";
char *applicationArgv[] = {applicationName, nullptr};

// Set only when this code built the QApplication, so WinTerminate deletes its own and never one
// made elsewhere.
QApplication *ownApplication = nullptr;
bool initialized = false;
// A QPointer turns null if Qt deletes the filter with its parent first, and deleting null then
// does nothing.
QPointer<QObject> acceleratorFilter;
QPointer<QObject> firstPaintFilter;

// Only the exact value "1" counts; unset or other values keep the normal run.
bool ExitAfterFirstPaintRequested()
{
    const char *value = std::getenv("PMWIN_EXIT_AFTER_FIRST_PAINT");
    return value && std::strcmp(value, "1") == 0;
}

}  // namespace

HAB WinInitialize(ULONG)
{
    return pmwin::Guarded<HAB>(NULLHANDLE, []() -> HAB {
        // A repeated call returns the same handle without installing the filters twice.
        if (initialized)
            return kAnchorBlock;
        if (!QApplication::instance())
            ownApplication = new QApplication(applicationArgc, applicationArgv);
        QObject *app = QApplication::instance();
        acceleratorFilter = pmwin::MakeAcceleratorFilter(app);
        if (ExitAfterFirstPaintRequested())
            firstPaintFilter = pmwin::MakeExitAfterFirstPaintFilter(app);
        initialized = true;
        return kAnchorBlock;
    });
}

BOOL WinTerminate(HAB hab)
{
    // Checked outside the guard, so a wrong handle or a second terminate returns FALSE and touches
    // nothing.
    if (hab != kAnchorBlock || !initialized)
        return FALSE;
    return pmwin::Guarded<BOOL>(FALSE, []() -> BOOL {
        for (HWND hwnd : pmwin::AllWindows()) {
            // Looked up again for each handle and skipped when no record is found, so handles gone
            // since the list was taken are passed over.
            const pmwin::WindowRecord *record = pmwin::FindWindow(hwnd);
            if (record && record->parent == HWND_DESKTOP)
                pmwin::DestroyWindowNow(hwnd);
        }
        pmwin::ClearQueue();
        delete acceleratorFilter;
        delete firstPaintFilter;
        delete ownApplication;
        ownApplication = nullptr;
        initialized = false;
        return TRUE;
    });
}
