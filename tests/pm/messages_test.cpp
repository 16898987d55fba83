// SPDX-License-Identifier: Apache-2.0
// Messages a program relies on: creation, sizing, commands from buttons and menus,
// posted versus sent, closing, and children that keep their place at the bottom.
#include <QApplication>
#include <QPushButton>
#include <QThread>

#include <thread>

#include "test_windows.h"

namespace pmtests {
namespace {

using pmtest::Message;

class MessagesTest : public PmTest {};

TEST_F(MessagesTest, StandardWindowSendsCreateThenSizeAndResizesWithTheFrame)
{
    // Logging starts before the window is created, so WM_CREATE and the first WM_SIZE are caught.
    pmtest::StartMessageLog(NULLHANDLE);
    StdWindow window = CreateTestWindow();
    ASSERT_NE(window.frame, NULLHANDLE);
    ASSERT_NE(window.client, NULLHANDLE);
    // The client's size at creation, before it is shown, is the new size of the first WM_SIZE and
    // the old size of the second.
    const RECTL created = pmtest::WindowRect(window.client);
    ShowTestWindow(window, 620, 400);
    const RECTL shown = pmtest::WindowRect(window.client);

    EXPECT_EQ(WinWindowFromID(window.frame, FID_CLIENT), window.client);
    EXPECT_EQ(pmtest::FrameOf(window.client), window.frame);
    EXPECT_TRUE(pmtest::IsVisible(window.client));
    // The frame's 400 pels include the menu bar.
    EXPECT_EQ(shown.xRight, 620);
    // Only a range is required for the client's height, 300 to 400 pels, not an exact value.
    EXPECT_GT(shown.yTop, 300);
    EXPECT_LT(shown.yTop, 400);
    // WM_SIZE carries the old size in mp1 and the new size in mp2. The first goes from 0,0 to the
    // created size, the second from there to 620 by the shown height.
    ExpectSequence(pmtest::MessageLog(), {{window.client, "client"}},
                   {{"client", WM_CREATE},
                    {"client", WM_SIZE, Param(MPFROM2SHORT(0, 0)), Param(MPFROM2SHORT(created.xRight, created.yTop))},
                    {"client", WM_SIZE, Param(MPFROM2SHORT(created.xRight, created.yTop)),
                     Param(MPFROM2SHORT(620, shown.yTop))}});
    // Only the fixture's own window is left after this test.
    WinDestroyWindow(window.frame);
}

TEST_F(MessagesTest, PushButtonAndMenuItemSendCommandsWithTheirSource)
{
    pmtest::StartMessageLog(window_.client);
    // The button's WM_COMMAND carries CMDSRC_PUSHBUTTON. The menu pick first sends WM_INITMENU for
    // the kMenuView submenu, then a WM_COMMAND with CMDSRC_MENU.
    pmtest::Click(WinWindowFromID(window_.client, kButtonId));
    pmtest::ClickMenuItem(window_.frame, kMenuShow);
    ExpectSequence(pmtest::MessageLog(), {{window_.client, "client"}},
                   {{"client", WM_COMMAND, kButtonId, Param(MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE))},
                    {"client", WM_INITMENU, kMenuView},
                    {"client", WM_COMMAND, kMenuShow, Param(MPFROM2SHORT(CMDSRC_MENU, FALSE))}});
}

// The procedure of this test's window: WM_USER posts WM_USER + 1, which ends the
// loop; WM_USER + 2 only answers.
std::vector<ULONG> events;
// Pushed once WinPostMsg has returned, so the log shows whether the posted message ran before or
// after its poster finished.
constexpr ULONG kReturned = WM_USER + 99;

MRESULT PostingProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_USER:
        events.push_back(msg);
        WinPostMsg(hwnd, WM_USER + 1, nullptr, nullptr);
        events.push_back(kReturned);
        return nullptr;
    case WM_USER + 1:
        events.push_back(msg);
        WinPostMsg(hwnd, WM_QUIT, nullptr, nullptr);
        return nullptr;
    case WM_USER + 2:
        events.push_back(msg);
        return MRFROMLONG(7);
    default:
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

TEST_F(MessagesTest, SentMessageRunsAtOncePostedOneAfterTheSenderReturned)
{
    WinRegisterClass(1, "PmPosting", PostingProc, 0, 0);
    const HWND window = WinCreateWindow(window_.client, "PmPosting", "", 0, 0, 0, 10, 10, window_.client,
                                        HWND_TOP, 300, nullptr, nullptr);
    events.clear();
    // A sent message runs inside WinSendMsg, and the procedure's reply 7 is its result.
    EXPECT_EQ(LONGFROMMR(WinSendMsg(window, WM_USER + 2, nullptr, nullptr)), 7u);
    EXPECT_EQ(events, std::vector<ULONG>{WM_USER + 2});

    events.clear();
    // A post only queues the message: nothing has run when WinPostMsg returns.
    WinPostMsg(window, WM_USER, nullptr, nullptr);
    EXPECT_TRUE(events.empty());
    QMSG msg;
    // The loop ends when WinGetMsg returns false for WM_QUIT, which it leaves in msg. The events
    // show that WM_USER + 1 ran after kReturned, that is, after WM_USER's handler had returned.
    while (WinGetMsg(1, &msg, NULLHANDLE, 0, 0))
        WinDispatchMsg(1, &msg);
    EXPECT_EQ(msg.msg, static_cast<ULONG>(WM_QUIT));
    EXPECT_EQ(events, (std::vector<ULONG>{WM_USER, kReturned, WM_USER + 1}));
}

// Posts from a worker thread: each reaches the procedure on the window thread, in the
// order posted; the last ends the loop.
std::vector<ULONG> workerPosts;
// Set when any message reaches the procedure on a thread other than the application's main thread.
// It is accumulated with |=, so one stray message is enough to fail the test.
bool ranOffTheWindowThread = false;

MRESULT WorkerTargetProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (msg < WM_USER)
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    ranOffTheWindowThread |= QThread::currentThread() != QCoreApplication::instance()->thread();
    workerPosts.push_back(msg);
    if (msg == WM_USER + 49)
        WinPostMsg(hwnd, WM_QUIT, nullptr, nullptr);
    return nullptr;
}

TEST_F(MessagesTest, PostsFromAnotherThreadRunOnTheWindowThreadInOrder)
{
    WinRegisterClass(1, "PmWorkerTarget", WorkerTargetProc, 0, 0);
    const HWND window = WinCreateWindow(window_.client, "PmWorkerTarget", "", 0, 0, 0, 10, 10, window_.client,
                                        HWND_TOP, 301, nullptr, nullptr);
    // This window is destroyed before the worker starts. The WM_USER + 100 posts to it must never
    // reach the procedure, or they would show up in workerPosts.
    const HWND gone = WinCreateWindow(window_.client, "PmWorkerTarget", "", 0, 0, 0, 10, 10, window_.client,
                                      HWND_TOP, 302, nullptr, nullptr);
    WinDestroyWindow(gone);
    workerPosts.clear();
    ranOffTheWindowThread = false;
    std::thread worker([&] {
        // Fifty posts go to the live window, each after one to the destroyed window. WM_USER + 49
        // comes last and makes the procedure post WM_QUIT.
        for (ULONG i = 0; i < 50; ++i) {
            WinPostMsg(gone, WM_USER + 100, nullptr, nullptr);
            WinPostMsg(window, WM_USER + i, nullptr, nullptr);
        }
    });
    QMSG msg;
    while (WinGetMsg(1, &msg, NULLHANDLE, 0, 0))
        WinDispatchMsg(1, &msg);
    // The loop ends only after the last post has arrived, so the worker has finished posting by
    // the time of the join.
    worker.join();
    std::vector<ULONG> expected;
    for (ULONG i = 0; i < 50; ++i)
        expected.push_back(WM_USER + i);
    EXPECT_EQ(workerPosts, expected);
    EXPECT_FALSE(ranOffTheWindowThread);
}

TEST_F(MessagesTest, ClosingTheFrameSendsCloseToTheClientAndEndsTheLoop)
{
    pmtest::StartMessageLog(window_.client);
    // The close reaches the client as WM_CLOSE alone and leaves a WM_QUIT queued, so the next
    // WinGetMsg returns false.
    pmtest::CloseWindow(window_.frame);
    ExpectSequence(pmtest::MessageLog(), {{window_.client, "client"}}, {{"client", WM_CLOSE}});
    QMSG msg;
    EXPECT_FALSE(WinGetMsg(1, &msg, NULLHANDLE, 0, 0));
    EXPECT_EQ(msg.msg, static_cast<ULONG>(WM_QUIT));
    // The close only asks: the frame is neither hidden nor destroyed.
    EXPECT_TRUE(pmtest::IsVisible(window_.frame));
}

TEST_F(MessagesTest, ChildKeepsItsDistanceFromTheBottomWhenTheParentGrows)
{
    const HWND button = WinWindowFromID(window_.client, kButtonId);
    const QWidget *widget = nullptr;
    // Finds the Qt widget behind the button by its label and visibility, so that Qt's geometry can
    // be checked alongside the layer's.
    for (QWidget *candidate : QApplication::allWidgets())
        if (auto *push = qobject_cast<QPushButton *>(candidate); push && push->text() == "&Einlesen" &&
                                                                 push->isVisible())
            widget = push;
    ASSERT_NE(widget, nullptr);

    // The client is both grown and shrunk relative to its starting size.
    for (LONG height : {300, 500, 120}) {
        pmtest::ResizeClient(window_.frame, 600, height);
        EXPECT_EQ(pmtest::WindowRect(window_.client).yTop, height);
        // Window coordinates grow upward, so yBottom is the distance from the parent's bottom
        // edge, and it must stay kButtonY at every height.
        EXPECT_EQ(pmtest::WindowRect(button).yBottom, kButtonY);
        // The same distance in Qt's y-down coordinates: the parent's height minus one past the
        // widget's bottom row. With a height of 300, the bottom row must be 300 - kButtonY - 1.
        EXPECT_EQ(widget->parentWidget()->height() - (widget->geometry().bottom() + 1), kButtonY)
            << "client height " << height;
    }
}

TEST_F(MessagesTest, WindowTextIsCutToTheBufferAndCountsWhatWasCopied)
{
    const HWND button = WinWindowFromID(window_.client, kButtonId);
    // The buffer is prefilled with 'x', so a missing terminator would show.
    char buffer[4] = {'x', 'x', 'x', 'x'};
    // Room for three bytes gives two characters of the button text and a terminator. The count 2
    // leaves out the terminator.
    EXPECT_EQ(WinQueryWindowText(button, 3, buffer), 2);
    EXPECT_STREQ(buffer, "~E");
    // A zero-length buffer gets nothing copied, and the result is 0.
    EXPECT_EQ(WinQueryWindowText(button, 0, buffer), 0);
    // A title with non-ASCII characters comes back unchanged.
    EXPECT_TRUE(WinSetWindowText(window_.frame, "Größe"));
    EXPECT_EQ(pmtest::WindowText(window_.frame), "Größe");
}

}  // namespace
}  // namespace pmtests
