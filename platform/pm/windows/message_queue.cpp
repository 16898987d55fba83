// SPDX-License-Identifier: Apache-2.0
// Anchor block, queue, sending and posting.
#include "message_queue.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QScreen>
#include <QThread>
#include <deque>
#include <vector>

#include "api_guard.h"
#include "window_table.h"

namespace pmwin {
namespace {

// Touched only on the window thread; WinPostMsg forwards posts from other threads here.
std::deque<QMSG> queue;
// A stack of modal dialogs; its top is the innermost dialog.
std::vector<HWND> modalLevels;

// Example: with dialog D on top, a message posted to the main window stays queued, while one to a
// button inside D runs.
bool MayRunAtCurrentLevel(const QMSG &msg)
{
    if (msg.msg == WM_QUIT)
        return false;
    return modalLevels.empty() || IsSelfOrDescendant(msg.hwnd, modalLevels.back());
}

// WM_QUIT passes every filter, so WinGetMsg returns it whatever range was asked. A range of 0–0
// means every message; any other range is inclusive at both ends.
bool MatchesFilter(const QMSG &msg, HWND filter, ULONG first, ULONG last)
{
    if (msg.msg == WM_QUIT)
        return true;
    if (filter != NULLHANDLE && !IsSelfOrDescendant(msg.hwnd, filter))
        return false;
    return (first == 0 && last == 0) || (msg.msg >= first && msg.msg <= last);
}

// Milliseconds since the first message was stamped.
ULONG MessageTime()
{
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return static_cast<ULONG>(clock.elapsed());
}

// The y axis is flipped so the origin is the primary screen's lower-left corner. On a screen 1080
// tall, a cursor at Qt y 0 gives 1079.
POINTL PointerPosition()
{
    const QPoint pos = QCursor::pos();
    const QScreen *screen = QGuiApplication::primaryScreen();
    const int height = screen ? screen->geometry().height() : 0;
    return POINTL{pos.x(), height - 1 - pos.y()};
}

}  // namespace

void PushModalLevel(HWND dialog)
{
    modalLevels.push_back(dialog);
}

// Must pair with an earlier PushModalLevel.
void PopModalLevel()
{
    modalLevels.pop_back();
}

bool DispatchOneQueued()
{
    // The message is copied and erased before its procedure runs. The procedure may post, or clear
    // the queue, which would invalidate `it`.
    for (auto it = queue.begin(); it != queue.end(); ++it) {
        if (!MayRunAtCurrentLevel(*it))
            continue;
        const QMSG msg = *it;
        queue.erase(it);
        CallWindowProc(msg.hwnd, msg.msg, msg.mp1, msg.mp2);
        return true;
    }
    return false;
}

void ClearQueue()
{
    queue.clear();
}

void WakeEventLoop()
{
    if (QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance())
        dispatcher->wakeUp();
}

}  // namespace pmwin

using namespace pmwin;

HMQ WinCreateMsgQueue(HAB hab, LONG)
{
    // Any non-null anchor block gets queue handle 1; there is only the one queue.
    return hab != NULLHANDLE ? 1 : NULLHANDLE;
}

BOOL WinDestroyMsgQueue(HMQ hmq)
{
    if (hmq == NULLHANDLE)
        return FALSE;
    // Pending messages are discarded with the queue.
    ClearQueue();
    return TRUE;
}

// Another thread may post too (a worker telling a window how far it got): the window
// table and the queue belong to the window thread, so the message travels there as a Qt
// event and is checked and queued on arrival. Such a post answers TRUE at once; one to a
// window gone by then is dropped.
BOOL WinPostMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    return Guarded<BOOL>(FALSE, [&]() -> BOOL {
        // A post from another thread is re-run on the application's thread through a queued call.
        // The result it returns reports only that the forwarding was accepted.
        QCoreApplication *application = QCoreApplication::instance();
        if (application && QThread::currentThread() != application->thread())
            return QMetaObject::invokeMethod(
                application, [=] { WinPostMsg(hwnd, msg, mp1, mp2); }, Qt::QueuedConnection);
        // NULLHANDLE is allowed, as for WM_QUIT, but a handle with no window is refused.
        if (hwnd != NULLHANDLE && !FindWindow(hwnd))
            return FALSE;
        queue.push_back(QMSG{hwnd, msg, mp1, mp2, MessageTime(), PointerPosition()});
        // The wake-up lets a WinGetMsg blocked in processEvents return and rescan the queue.
        WakeEventLoop();
        return TRUE;
    });
}

MRESULT WinSendMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    // Synchronous: the procedure runs now and the queue is not involved.
    return Guarded<MRESULT>(nullptr, [&] { return CallWindowProc(hwnd, msg, mp1, mp2); });
}

BOOL WinGetMsg(HAB, PQMSG msg, HWND filter, ULONG first, ULONG last)
{
    if (!msg || !QCoreApplication::instance())
        return FALSE;
    return Guarded<BOOL>(FALSE, [&]() -> BOOL {
        // Each pass scans for a matching message; if there is none, it blocks for Qt events, which
        // may post through window callbacks. Widgets queued by deleteLater, as WinDestroyWindow
        // does, are then deleted explicitly.
        for (;;) {
            for (auto it = queue.begin(); it != queue.end(); ++it) {
                if (!MatchesFilter(*it, filter, first, last))
                    continue;
                *msg = *it;
                queue.erase(it);
                // WM_QUIT is copied out like any other message, but the FALSE ends the program's
                // loop.
                return msg->msg == WM_QUIT ? FALSE : TRUE;
            }
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    });
}

MRESULT WinDispatchMsg(HAB, PQMSG msg)
{
    if (!msg)
        return nullptr;
    return Guarded<MRESULT>(nullptr, [&] { return CallWindowProc(msg->hwnd, msg->msg, msg->mp1, msg->mp2); });
}
