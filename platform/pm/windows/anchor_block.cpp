// SPDX-License-Identifier: Apache-2.0
// Entering and leaving the window system: the QApplication and the layer's filters.
#include <QApplication>
#include <QPointer>
#include <QWindow>

#include "api_guard.h"
#include "deferred_icon_style.h"
#include "event_filters.h"
#include "message_queue.h"
#include "window_destruction.h"
#include "window_table.h"

namespace {

constexpr HAB kAnchorBlock = 1;

// QApplication keeps references to these for its whole life. Qt puts the
// application name, taken from the first argument, into the title bar of every
// window whose title is empty; a box the program opens with an empty title must show
// none. So the name stays empty, and the window system learns the program's name as
// the instance name of the windows' class (xcb's -name), and the desktop entry's id as
// the desktop file (Wayland's app id), so that a desktop shows the entry's name and icon.
int applicationArgc = 3;
char noApplicationName[] = "";
char instanceNameOption[] = "-name";
char programName[] = "tarvin";
char *applicationArgv[] = {noApplicationName, instanceNameOption, programName, nullptr};
constexpr char kDesktopEntryId[] = "io.github.tarvin.Tarvin";

// Qt writes WM_CLASS, by which an X11 task bar finds the desktop entry and its icon,
// only with a class name, and takes that from the application name, which must stay
// empty (above). The xcb platform works the class out once, at its first window: so
// the desktop entry's id is the application name for one window that is never shown,
// and is taken back before any window of the program exists.
void SetWindowClass()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    QCoreApplication::setApplicationName(QString::fromLatin1(kDesktopEntryId));
    QWindow firstWindow;
    firstWindow.create();
    QCoreApplication::setApplicationName(QString());
}

QApplication *ownApplication = nullptr;
bool initialized = false;
QPointer<QObject> acceleratorFilter;

}  // namespace

HAB WinInitialize(ULONG)
{
    return pmwin::Guarded<HAB>(NULLHANDLE, []() -> HAB {
        if (initialized)
            return kAnchorBlock;
        if (!QApplication::instance()) {
            ownApplication = new QApplication(applicationArgc, applicationArgv);
            QGuiApplication::setDesktopFileName(QString::fromLatin1(kDesktopEntryId));
            SetWindowClass();
            QApplication::setStyle(pmwin::MakeDeferredIconStyle());
        }
        QObject *app = QApplication::instance();
        acceleratorFilter = pmwin::MakeAcceleratorFilter(app);
        initialized = true;
        return kAnchorBlock;
    });
}

BOOL WinTerminate(HAB hab)
{
    if (hab != kAnchorBlock || !initialized)
        return FALSE;
    return pmwin::Guarded<BOOL>(FALSE, []() -> BOOL {
        for (HWND hwnd : pmwin::AllWindows()) {
            const pmwin::WindowRecord *record = pmwin::FindWindow(hwnd);
            if (record && record->parent == HWND_DESKTOP)
                pmwin::DestroyWindowNow(hwnd);
        }
        pmwin::ClearQueue();
        delete acceleratorFilter;
        delete ownApplication;
        ownApplication = nullptr;
        initialized = false;
        return TRUE;
    });
}
